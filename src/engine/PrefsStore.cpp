/*
 * Keeps typed preferences (an int, a float or a string under a text key) in one SQLite file, with
 * a layer in memory for changes the file has not taken. Open checks the file, moves an unusable
 * one aside or falls back to reading only. Getters go through Lookup, which asks the memory layer
 * first and then the file. Setters go through Write, which saves at once where it can and
 * otherwise holds the change in memory, to go out with the next write. Getters, setters, Open and
 * Close take _mutex; the helpers below them expect it to be held.
 */
#include "engine/PrefsStore.h"

#include "engine/AtomicFile.h"
#include "engine/Debug.h"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <climits>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {
namespace {

// The type column: what kind of value a row holds.
enum StoredType : int { IntType = 0, FloatType = 1, StringType = 2 };

// The value column has no declared type, so SQLite keeps whatever storage class was bound. Lookup
// relies on that when it compares the row's type number with the class it finds. The column may be
// NULL because a NaN is stored that way.
constexpr const char* SchemaSql = "CREATE TABLE IF NOT EXISTS prefs("
                                  "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value"
                                  ") WITHOUT ROWID";

// A busy file (another process writing it) is waited for this long before a call fails.
constexpr int BusyTimeoutMs = 2000;

// The cases follow the variant's index, which Put also writes to the type column. Reordering the
// alternatives would change the meaning of rows already on disk.
const char* TypeName(const PrefsStore::Value& value) {
    switch (value.index()) {
    case 0: return "an int";
    case 1: return "a float";
    default: return "a string";
    }
}

// Absent and wrongly typed values both come back as nullopt, but only the second is logged. A key
// written by SetFloat and read by GetInt(key, 7) logs "holds a float, not an int" and gives 7.
template <typename T>
std::optional<T> As(const std::optional<PrefsStore::Value>& value, std::string_view key, const char* wanted) {
    if (!value) {
        return std::nullopt;
    }
    if (const T* typed = std::get_if<T>(&*value)) {
        return *typed;
    }
    Debug::LogWarning("Preference \"{}\" holds {}, not {}; it reads as absent", key, TypeName(*value),
                      wanted);
    return std::nullopt;
}

// Content faults: the file is not a store we can use, as opposed to the disk or the system failing.
// The disk or the system refuses writing: the file can still be read.
bool IsNotWritable(int code) {
    // Connections report extended codes, whose low byte is the primary one.
    // SQLITE_READONLY_DIRECTORY is 1544, and 1544 & 0xff is 8, SQLITE_READONLY.
    const int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// A path as the path part of an SQLite file: URI (characters outside the unreserved set escaped).
std::string UriPath(const std::filesystem::path& file) {
    std::string out;
    for (const char c : std::filesystem::absolute(file).string()) {
        // The cast matters twice: isalnum is undefined for negative values, and the hex format
        // needs 0 to 255.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            // An unescaped "?" would start the URI's parameters and a "%" would start an escape.
            // The name "a b?" becomes "a%20b%3F".
            out += fmt::format("%{:02X}", u);
        }
    }
    return out;
}

// These codes make Open rename the file and start afresh, so a passing trouble such as a busy file
// or a read error must not be counted here.
bool IsUnusableContent(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// sqlite3_errmsg describes the connection's latest error, so it is used only while that still is
// the given code. Otherwise, or with no connection, the general text for the code is used.
std::string Message(sqlite3* db, int code) {
    if (db != nullptr && sqlite3_errcode(db) == code) {
        return fmt::format("{} (code {})", sqlite3_errmsg(db), code);
    }
    return fmt::format("{} (code {})", sqlite3_errstr(code), code);
}

// SQLITE_STATIC means SQLite does not copy the text: the caller's buffer must outlive the step,
// and the bindings are cleared before it can go away.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may have no data pointer, and a null pointer binds NULL, not "".
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(),
                               static_cast<sqlite3_uint64>(text.size()), SQLITE_STATIC, SQLITE_UTF8);
}

// The result is 16 characters plus the terminator, with no colons, so it can be part of a file
// name. gmtime_r fills the local struct instead of a buffer shared between threads.
std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

} // namespace

PrefsStore::~PrefsStore() {
    Close();
}

PrefsStore& PrefsStore::Main() {
    // Never destroyed: the log may be gone by then, and every change is already on disk.
    static PrefsStore* store = new PrefsStore();
    return *store;
}

// Starts from a clean state: values held in memory from before are forgotten, even those set while
// no file was open. True means the file can be read, which includes a store opened read-only;
// false means preferences live in memory until the next Open.
bool PrefsStore::Open(const std::filesystem::path& file) {
    std::lock_guard lock(_mutex);
    DropPending("reopening");
    CloseFile();
    _memory.clear();
    _clearPending = false;
    _openFailed = false;
    _readOnlyLogged = false;
    _file = file;

    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    std::string reason;
    OpenResult result = OpenResult::Failed;
    if (!file.has_filename()) {
        reason = "no file name"; // SQLite would open a temporary database instead
    } else if (ec) {
        reason = "cannot create its folder: " + ec.message();
    } else {
        result = OpenFile(file, reason);
        if (result == OpenResult::Unusable) {
            // One retry only. After the move nothing is left under the name, so the second
            // OpenFile creates a new store; if that fails too, Open gives up.
            result = MoveAside(file, reason) ? OpenFile(file, reason) : OpenResult::Failed;
        }
        if (result == OpenResult::ReadOnly) {
            // OpenReadOnly may overwrite reason, and the warning should tell why writing was
            // refused.
            const std::string why = reason;
            result = OpenReadOnly(file, reason);
            if (result == OpenResult::Ok) {
                Debug::LogWarning("Preferences file {} can only be read ({}): saved progress is shown, "
                                  "changes are kept in memory only",
                                  file.string(), why);
            }
        }
    }
    if (result != OpenResult::Ok) {
        Debug::LogError("Could not open the preferences file {}: {}; preferences are kept in memory only",
                        file.string(), reason);
        CloseFile();
        // Tells a failed open from a store that was never given a file: in both cases _db is null,
        // but here writes report false and count as unsaved.
        _openFailed = true;
        UpdateWritesFailing();
        return false;
    }
    UpdateWritesFailing();
    return true;
}

// On any result but Ok the connection is closed again. ReadOnly and Unusable tell Open which
// fallback to try; Failed leaves the file where it is.
PrefsStore::OpenResult PrefsStore::OpenFile(const std::filesystem::path& file, std::string& reason) {
    std::error_code ec;
    // Must be asked before SQLite opens the file, since opening may create it. Only a file that
    // was there before can be worth reading read-only.
    const bool existed = std::filesystem::exists(file, ec);
    auto fail = [&](int code, const char* step) {
        // The message has to be built first: CloseFile drops the connection that holds the error
        // text.
        reason = fmt::format("{}: {}", step, Message(_db, code));
        CloseFile();
        if (existed && IsNotWritable(code)) {
            return OpenResult::ReadOnly;
        }
        return IsUnusableContent(code) ? OpenResult::Unusable : OpenResult::Failed;
    };

    int rc = sqlite3_open_v2(
        file.c_str(), &_db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc, "opening");
    }
    // Until the file has passed its checks, closing must not fold its journal into it or delete the
    // journal: a file that gets moved aside keeps both as they were.
    if ((rc = sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr)) != SQLITE_OK) {
        return fail(rc, "configuring");
    }
    // SQLite can answer a read-write open with a read-only connection and still return SQLITE_OK,
    // so a successful open does not prove that the file can be written.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        reason = "the file can only be read";
        CloseFile();
        return existed ? OpenResult::ReadOnly : OpenResult::Failed;
    }
    if ((rc = sqlite3_busy_timeout(_db, BusyTimeoutMs)) != SQLITE_OK) {
        return fail(rc, "setting the busy timeout");
    }

    // The check reads every page before anything is written.
    if (const OpenResult checked = QuickCheck(reason); checked != OpenResult::Ok) {
        // Read before CloseFile, which sets _db to null.
        const int code = sqlite3_errcode(_db);
        CloseFile();
        // A failed check may only mean that SQLite could not create a helper file in a folder
        // without write access. Such a store may still open read-only.
        return existed && checked == OpenResult::Failed && IsNotWritable(code) ? OpenResult::ReadOnly
                                                                               : checked;
    }

    // With FULL, each commit waits for the disk, so a setter that returned true has its change
    // synced and not just queued by the system.
    if ((rc = sqlite3_exec(_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return fail(rc, "setting synchronous=FULL");
    }

    // The layout is checked before anything changes the file, so a foreign file is moved aside as it was.
    if ((rc = sqlite3_exec(_db, SchemaSql, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return fail(rc, "creating the table");
    }
    // Each entry points at the member that receives the statement, and CloseFile must finalize the
    // same members. ?1, ?2 and ?3 are the numbers Put binds. BEGIN IMMEDIATE takes the write lock
    // at once, so a busy file fails there and not halfway through a batch.
    const struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&_select, "SELECT type, value FROM prefs WHERE key = ?1"},
        {&_upsert, "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&_delete, "DELETE FROM prefs WHERE key = ?1"},
        {&_deleteAll, "DELETE FROM prefs"},
        {&_begin, "BEGIN IMMEDIATE"},
        {&_commit, "COMMIT"},
        {&_rollback, "ROLLBACK"},
    };
    for (const auto& s : statements) {
        if ((rc = sqlite3_prepare_v3(_db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr)) !=
            SQLITE_OK) {
            // A table "prefs" of another shape: the file belongs to something else.
            const bool foreign = (rc & 0xff) == SQLITE_ERROR;
            const OpenResult result = fail(rc, "preparing the statements");
            // SQLITE_ERROR is not one of the content codes, so fail has just answered Failed. The
            // answer is changed to Unusable here so that Open moves the file aside.
            if (foreign) {
                reason = "unexpected table layout (" + reason + ")";
                return OpenResult::Unusable;
            }
            return result;
        }
    }
    sqlite3_stmt* journal = nullptr;
    if ((rc = sqlite3_prepare_v2(_db, "PRAGMA journal_mode=WAL", -1, &journal, nullptr)) != SQLITE_OK) {
        return fail(rc, "choosing the journal");
    }
    std::string mode;
    if ((rc = sqlite3_step(journal)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(journal, 0);
        mode = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    // Finalized before the result is looked at, because the failure path closes the connection and
    // a statement still open would keep it alive.
    sqlite3_finalize(journal);
    if (rc != SQLITE_ROW) {
        return fail(rc, "choosing the journal");
    }
    if (mode != "wal") {
        // Still durable with synchronous=FULL, only slower.
        Debug::LogWarning("Preferences file {} cannot use a write-ahead journal; it uses \"{}\"",
                          file.string(), mode);
    }
    // The file has passed, so from now on closing may fold the journal into it as usual.
    if ((rc = sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr)) != SQLITE_OK) {
        return fail(rc, "configuring");
    }
    // A new file's folder entry must reach the disk too, or the whole store could vanish.
    if (!existed) {
        // A bare file name has an empty parent path, which stands for the current folder.
        SyncFolder(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
    }
    return OpenResult::Ok;
}

PrefsStore::OpenResult PrefsStore::QuickCheck(std::string& reason) {
    // A file that is not a database at all fails already when the statement is prepared.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) {
        reason = "checking: " + Message(_db, rc);
        return IsUnusableContent(rc) ? OpenResult::Unusable : OpenResult::Failed;
    }
    std::vector<std::string> findings;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        findings.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(check); // returns the step's code, handled below
    if (rc != SQLITE_DONE) {
        reason = "checking: " + Message(_db, rc);
        return IsUnusableContent(rc) ? OpenResult::Unusable : OpenResult::Failed;
    }
    // A sound file gives exactly one row, "ok".
    if (findings.size() != 1 || findings.front() != "ok") {
        reason = "quick check failed:";
        // At most three findings are quoted. Five findings a to e give "a; b; c;", where the last
        // semicolon shows that more followed; two give "a; b".
        for (size_t i = 0; i < findings.size() && i < 3; ++i) {
            reason += " " + findings[i] + (i + 1 < findings.size() ? ";" : "");
        }
        return OpenResult::Unusable;
    }
    return OpenResult::Ok;
}

PrefsStore::OpenResult PrefsStore::OpenReadOnly(const std::filesystem::path& file, std::string& reason) {
    // A write-ahead journal needs its shared-memory file beside the store; where the folder is
    // read-only and that file is missing, the store is read as immutable (nothing can change it:
    // this copy holds the data folder's lock and no one can write the folder).
    const std::string uris[] = {"file:" + UriPath(file) + "?mode=ro",
                                "file:" + UriPath(file) + "?mode=ro&immutable=1"};
    // The second form is tried only if the first one failed for a reason other than unusable
    // content. If both fail, reason describes the last attempt.
    for (const std::string& uri : uris) {
        int rc = sqlite3_open_v2(
            uri.c_str(), &_db,
            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_busy_timeout(_db, BusyTimeoutMs);
        }
        if (rc != SQLITE_OK) {
            reason = "opening read-only: " + Message(_db, rc);
            CloseFile();
            continue;
        }
        const OpenResult checked = QuickCheck(reason);
        if (checked == OpenResult::Ok) {
            rc = sqlite3_prepare_v3(_db, "SELECT type, value FROM prefs WHERE key = ?1", -1,
                                    SQLITE_PREPARE_PERSISTENT, &_select, nullptr);
            if (rc == SQLITE_OK) {
                // Only _select is prepared on this path and the write statements stay null, so
                // WriteChange and DeleteAllChange must test _readOnly before they use them.
                _readOnly = true;
                return OpenResult::Ok;
            }
            reason = "reading the table: " + Message(_db, rc);
        }
        CloseFile();
        if (checked == OpenResult::Unusable) {
            // Cannot be moved aside either: the folder or file is read-only. Defaults, in memory.
            return OpenResult::Failed;
        }
    }
    return OpenResult::Failed;
}

// Has to run after every change to the fields it reads. With no file and no failed open, memory is
// the intended place for values, so that does not count as failing. After a failed write the flag
// stays set until a later write or DeleteAll gets through.
void PrefsStore::UpdateWritesFailing() {
    const bool failing = _readOnly || _openFailed || (_db != nullptr && (!_memory.empty() || _clearPending));
    _writesFailing.store(failing, std::memory_order_relaxed);
}

bool PrefsStore::MoveAside(const std::filesystem::path& file, const std::string& reason) {
    const std::string original = file.string();
    std::string target = original + ".corrupt-" + UtcStamp();
    std::error_code ec;
    // The stamp has a resolution of one second, so a second file moved within it gets "-2", the
    // next "-3". The "-wal" name is tested too, so that a journal left there is not overwritten.
    for (int n = 2; std::filesystem::exists(target, ec) || std::filesystem::exists(target + "-wal", ec);
         ++n) {
        target = original + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    }
    // The journal files go too: left beside a fresh file, a stale journal would be replayed into it.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = original + suffix;
        // The store itself must be there to be moved, while a missing journal file is simply
        // skipped. Each keeps its suffix after the new name, so SQLite still finds the journal of
        // the moved copy.
        if (*suffix != '\0' && !std::filesystem::exists(from, ec)) {
            continue;
        }
        std::filesystem::rename(from, target + suffix, ec);
        if (ec) {
            Debug::LogError("Preferences file {} is unusable ({}) and could not be moved aside to {}: {}",
                            original, reason, target + suffix, ec.message());
            return false;
        }
    }
    SyncFolder(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
    Debug::LogWarning("Preferences file {} is unusable ({}); moved it aside to {} and starting with defaults",
                      original, reason, target);
    return true;
}

// Can be called at any stage of a half-finished open and more than once, since finalizing a null
// statement does nothing. Statements go first: sqlite3_close_v2 keeps a connection alive while any
// remain. _memory and _file are left to the caller.
void PrefsStore::CloseFile() {
    for (sqlite3_stmt** statement :
         {&_select, &_upsert, &_delete, &_deleteAll, &_begin, &_commit, &_rollback}) {
        sqlite3_finalize(*statement); // returns the last step's code, already handled
        *statement = nullptr;
    }
    _readOnly = false;
    if (_db != nullptr) {
        const int rc = sqlite3_close_v2(_db);
        if (rc != SQLITE_OK) {
            Debug::LogError("Could not close the preferences file {}: {}", _file.string(), Message(_db, rc));
        }
        _db = nullptr;
    }
}

// Afterwards the store works without a file: setters return true and values last until the next
// Open or Close.
void PrefsStore::Close() {
    std::lock_guard lock(_mutex);
    DropPending("closing");
    CloseFile();
    _memory.clear();
    _clearPending = false;
    _openFailed = false;
    _readOnlyLogged = false;
    _file.clear();
    UpdateWritesFailing();
}

bool PrefsStore::IsReadOnly() const {
    std::lock_guard lock(_mutex);
    return _readOnly;
}

// Also true for a store opened read-only.
bool PrefsStore::IsOpen() const {
    std::lock_guard lock(_mutex);
    return _db != nullptr;
}

std::filesystem::path PrefsStore::File() const {
    std::lock_guard lock(_mutex);
    return _file;
}

// A pending DeleteAll counts as one change. If it failed and then two different keys could not be
// saved, the result is 3; setting one key twice counts once. Without a file and without a failed
// open nothing is waiting, so the result is 0.
size_t PrefsStore::UnsavedCount() const {
    std::lock_guard lock(_mutex);
    if (_db == nullptr) {
        return _openFailed ? _memory.size() : 0;
    }
    return _memory.size() + (_clearPending ? 1 : 0);
}

// Only logs; the caller clears the fields. It must run before CloseFile and before _openFailed is
// reset, since both decide whether the values in memory count as unsaved.
void PrefsStore::DropPending(const char* when) {
    const size_t unsaved =
        (_db != nullptr || _openFailed) ? _memory.size() + (_clearPending ? 1 : 0) : size_t{0};
    if (unsaved > 0) {
        Debug::LogWarning("{} preference change(s) could not be saved to {} and are dropped on {}", unsaved,
                          _file.string(), when);
    }
}

// For statements whose rows are not needed, as the reset discards them; Lookup steps _select
// itself. The error text is taken before the reset, and clearing the bindings lets go of the
// caller's text.
int PrefsStore::Step(sqlite3_stmt* statement) const {
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        _lastError = Message(_db, rc);
    }
    sqlite3_reset(statement); // repeats the step's code, handled above
    sqlite3_clear_bindings(statement);
    return rc;
}

// An entry in memory wins over the file, and an entry holding nullopt means deleted. While a
// DeleteAll is pending, the file's rows are hidden as a whole.
std::optional<PrefsStore::Value> PrefsStore::Lookup(std::string_view key) const {
    if (const auto it = _memory.find(key); it != _memory.end()) {
        return it->second;
    }
    if (_db == nullptr || _clearPending) {
        return std::nullopt;
    }
    int rc = BindText(_select, 1, key);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(_select);
    }
    std::optional<Value> value;
    bool malformed = false;
    if (rc == SQLITE_ROW) {
        const int type = sqlite3_column_int(_select, 0);
        const int column = sqlite3_column_type(_select, 1);
        if (type == IntType && column == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(_select, 1);
            // SQLite integers have 64 bits. A stored 3000000000 is above INT_MAX (2147483647) and
            // reads as absent instead of being cut to a wrong number.
            malformed = v < INT_MIN || v > INT_MAX;
            if (!malformed) {
                value = static_cast<int>(v);
            }
        } else if (type == FloatType && (column == SQLITE_FLOAT || column == SQLITE_INTEGER)) {
            // A whole number stored as INTEGER is accepted as well, so 3 reads as 3.0.
            value = static_cast<float>(sqlite3_column_double(_select, 1));
        } else if (type == FloatType && column == SQLITE_NULL) {
            value = std::numeric_limits<float>::quiet_NaN(); // SQLite stores a NaN as NULL
        } else if (type == StringType && (column == SQLITE_TEXT || column == SQLITE_BLOB)) {
            // The length comes from SQLite and not from a terminator, so zero bytes inside a
            // string survive. An empty blob has a null pointer and size 0, which gives "".
            const auto* text = static_cast<const char*>(sqlite3_column_blob(_select, 1));
            const int size = sqlite3_column_bytes(_select, 1);
            value = std::string(text != nullptr ? text : "", static_cast<size_t>(size));
        } else {
            malformed = true;
        }
    } else if (rc != SQLITE_DONE) {
        _lastError = Message(_db, rc);
    }
    // The reset makes the column pointers invalid, so the value had to be copied out before. It
    // also ends the read, which would otherwise stay open.
    sqlite3_reset(_select); // repeats the step's code, handled here
    sqlite3_clear_bindings(_select);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Debug::LogError("Could not read preference \"{}\" from {}: {}", key, _file.string(), _lastError);
    } else if (malformed) {
        Debug::LogWarning("Preference \"{}\" in {} holds a malformed value; it reads as absent", key,
                          _file.string());
    }
    return value;
}

std::optional<int> PrefsStore::GetInt(std::string_view key) const {
    std::lock_guard lock(_mutex);
    return As<int>(Lookup(key), key, "an int");
}

// Takes no lock of its own: the overload it calls does.
int PrefsStore::GetInt(std::string_view key, int def) const {
    return GetInt(key).value_or(def);
}

std::optional<float> PrefsStore::GetFloat(std::string_view key) const {
    std::lock_guard lock(_mutex);
    return As<float>(Lookup(key), key, "a float");
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
    return GetFloat(key).value_or(def);
}

std::optional<std::string> PrefsStore::GetString(std::string_view key) const {
    std::lock_guard lock(_mutex);
    return As<std::string>(Lookup(key), key, "a string");
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
    std::optional<std::string> value = GetString(key);
    return value ? std::move(*value) : std::string(def);
}

// Ignores the type: a key holding a float counts as present although GetInt finds nothing. A
// malformed value counts as absent.
bool PrefsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(_mutex);
    return Lookup(key).has_value();
}

// False means that the value is not on disk, yet getters already return it from memory. True means
// saved, or that no file is in use.
bool PrefsStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(_mutex);
    return Write(key, Value(value));
}

bool PrefsStore::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(_mutex);
    return Write(key, Value(value));
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(_mutex);
    return Write(key, Value(std::string(value)));
}

// Deleting a key that does not exist succeeds too, since a DELETE that matches no row still
// completes.
bool PrefsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(_mutex);
    return Write(key, std::nullopt);
}

// Run by itself this is its own transaction; called from WritePending it is part of the batch.
// With nullopt the row is deleted, and only the key is bound.
bool PrefsStore::Put(std::string_view key, const std::optional<Value>& value) {
    sqlite3_stmt* statement = value ? _upsert : _delete;
    int rc = BindText(statement, 1, key);
    if (rc == SQLITE_OK && value) {
        rc = sqlite3_bind_int(statement, 2, static_cast<int>(value->index()));
        if (rc == SQLITE_OK) {
            if (const int* i = std::get_if<int>(&*value)) {
                rc = sqlite3_bind_int(statement, 3, *i);
            } else if (const float* f = std::get_if<float>(&*value)) {
                // Every float fits exactly in a double, so the cast back in Lookup gives the same
                // number.
                rc = sqlite3_bind_double(statement, 3, static_cast<double>(*f));
            } else {
                rc = BindText(statement, 3, std::get<std::string>(*value));
            }
        }
    }
    if (rc != SQLITE_OK) {
        _lastError = Message(_db, rc);
        sqlite3_reset(statement); // nothing was stepped
        sqlite3_clear_bindings(statement);
        return false;
    }
    return Step(statement) == SQLITE_DONE;
}

// Writes everything waiting in memory in one transaction, all or nothing. On failure the memory
// layer is untouched and the next write tries again.
bool PrefsStore::WritePending() {
    if (Step(_begin) != SQLITE_DONE) {
        return false;
    }
    // The deletion goes first because the entries in _memory were set after it; the other way
    // round it would wipe them.
    bool ok = !_clearPending || Step(_deleteAll) == SQLITE_DONE;
    for (auto it = _memory.begin(); ok && it != _memory.end(); ++it) {
        ok = Put(it->first, it->second);
    }
    ok = ok && Step(_commit) == SQLITE_DONE;
    if (!ok) {
        // The rollback goes through Step, which may replace _lastError, while the caller should
        // log the first cause.
        const std::string error = _lastError;
        // SQLite may already have rolled back on its own (disk full, I/O error).
        if (sqlite3_get_autocommit(_db) == 0 && Step(_rollback) != SQLITE_DONE) {
            Debug::LogError("Could not roll back a failed change in {}: {}", _file.string(), _lastError);
        }
        _lastError = error;
        return false;
    }
    // Dropped only after the commit, so at no point is a change missing from both places.
    _memory.clear();
    _clearPending = false;
    return true;
}

// The wrapper refreshes the failing flag whichever way WriteChange returns.
bool PrefsStore::Write(std::string_view key, std::optional<Value> value) {
    const bool ok = WriteChange(key, std::move(value));
    UpdateWritesFailing();
    return ok;
}

bool PrefsStore::WriteChange(std::string_view key, std::optional<Value> value) {
    if (_readOnly) {
        // A deletion is kept too (nullopt): it hides the file's value.
        _memory.insert_or_assign(std::string(key), std::move(value));
        LogReadOnlyOnce(key);
        return false;
    }
    if (_db == nullptr) {
        if (value) {
            // With no file there is nothing beneath to hide, so a deletion just erases the entry
            // instead of storing nullopt.
            _memory.insert_or_assign(std::string(key), std::move(value));
        } else if (const auto it = _memory.find(key); it != _memory.end()) {
            _memory.erase(it);
        }
        if (_openFailed) {
            Debug::LogError("Could not save preference \"{}\": the preferences file {} is not open; "
                            "the change is kept in memory only",
                            key, _file.string());
            return false;
        }
        return true;
    }
    // Writing straight to the file here could leave an older pending value of the same key in
    // _memory. Lookup would prefer it, and a later batch would write it over the new one.
    if (!_memory.empty() || _clearPending) {
        // Earlier changes are waiting: write them together with this one as one transaction.
        _memory.insert_or_assign(std::string(key), std::move(value));
        if (WritePending()) {
            return true;
        }
    } else if (Put(key, value)) {
        return true;
    } else {
        // Put took the value by const reference, so it is still intact and can be moved.
        _memory.insert_or_assign(std::string(key), std::move(value));
    }
    Debug::LogError("Could not save preference \"{}\" to {}: {}; the change is kept in memory", key,
                    _file.string(), _lastError);
    return false;
}

bool PrefsStore::DeleteAll() {
    std::lock_guard lock(_mutex);
    const bool ok = DeleteAllChange();
    UpdateWritesFailing();
    return ok;
}

void PrefsStore::LogReadOnlyOnce(std::string_view key) {
    // std::exchange returns the old flag, so only the first call logs. Open and Close reset it.
    if (!std::exchange(_readOnlyLogged, true)) {
        Debug::LogError("Could not save preference \"{}\": the preferences file {} can only be read; "
                        "this and later changes are kept in memory only",
                        key, _file.string());
    }
}

bool PrefsStore::DeleteAllChange() {
    // Pending changes are older than this call, so they are discarded and not written.
    _memory.clear();
    if (_readOnly) {
        // Hides the file's rows from Lookup; values set later are kept in _memory on top.
        _clearPending = true;
        LogReadOnlyOnce("*");
        return false;
    }
    if (_db == nullptr) {
        if (_openFailed) {
            Debug::LogError("Could not delete the preferences: the preferences file {} is not open; "
                            "they are cleared in memory only",
                            _file.string());
            return false;
        }
        return true;
    }
    // A single statement is atomic by itself and needs no BEGIN. It also settles any earlier
    // DeleteAll that failed.
    if (Step(_deleteAll) == SQLITE_DONE) {
        _clearPending = false;
        return true;
    }
    // The next setter passes through WritePending, which repeats the deletion before it writes the
    // new value.
    _clearPending = true;
    Debug::LogError("Could not delete the preferences in {}: {}; they read as deleted until it succeeds",
                    _file.string(), _lastError);
    return false;
}

} // namespace engine
