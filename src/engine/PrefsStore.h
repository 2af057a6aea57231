#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The persistent key-value store of the game: string keys mapped to an int, a float or a string,
// kept in one SQLite file (WAL journal, synchronous=FULL). Every change is its own transaction and
// is on disk when the call returns; there is nothing to flush.
//
// Types: a key holds one value of one type; setting it with another type replaces the value and its
// type. A typed getter finds nothing for a key of another type (the defaulted getter returns the
// default) and logs a warning naming the key; HasKey sees keys of every type.
//
// Opening: the file is created when absent. A file that is not a database, fails SQLite's quick
// check or has an unexpected layout is renamed to "<name>.corrupt-<UTC timestamp>" together with its
// "-wal" and "-shm" files (kept for inspection, never deleted), a warning names both paths, and a
// fresh, empty store is created in its place.
//
// Failures never stop the game: a change that cannot be written (disk full, read-only folder, a
// file that could not be opened) logs an error naming the key and the reason, returns false, and is
// kept in memory, so later reads see it. Changes kept in memory are written together with the next
// change that can be written; Close or a new Open drops those still unwritten (with a warning).
//
// A store file that can be read but not written (a read-only file or folder) is opened read-only:
// the saved values show, every change is kept in memory and reported as failed (one error names
// the file), and WritesFailing() is true for as long as it stays open.
//
// A store that was never opened (or was closed) works purely in memory: nothing is logged and
// changes return true. Open and Close each start from an empty memory.
//
// Thread-safe: every call takes the store's lock.
class PrefsStore {
public:
    using Value = std::variant<int, float, std::string>;

    PrefsStore() = default;
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // The store the game uses, opened by the runner at start-up (memory-only until then) and
    // closed by it at exit (which folds the write-ahead journal into the file).
    static PrefsStore& Main();

    // Opens (creating if needed) the store file, closing any file open before; its folder is
    // created if missing. False, with an error logged, when no usable file could be had; the store
    // then keeps every change in memory and reports each as failed.
    bool Open(const std::filesystem::path& file);
    void Close();
    bool IsOpen() const;
    // The file given to the last Open (empty when memory-only).
    std::filesystem::path File() const;

    std::optional<int> GetInt(std::string_view key) const;
    int GetInt(std::string_view key, int def) const;
    std::optional<float> GetFloat(std::string_view key) const;
    float GetFloat(std::string_view key, float def) const;
    std::optional<std::string> GetString(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view def) const;
    bool HasKey(std::string_view key) const;

    // True when the change is durable (or the store is memory-only by design).
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    // Deletes every key of the store at once.
    bool DeleteAll();

    // Changes held only in memory because they could not be written yet (0 when memory-only).
    size_t UnsavedCount() const;
    // True while the file is open read-only.
    bool IsReadOnly() const;
    // True while changes cannot be saved: the file is read-only, could not be opened, or holds
    // changes that failed to write (until one succeeds). Lock-free, for a notice polled per frame.
    bool WritesFailing() const { return _writesFailing.load(std::memory_order_relaxed); }

private:
    enum class OpenResult { Ok, Unusable, ReadOnly, Failed };

    // Caller holds _mutex for every private member function.
    OpenResult OpenFile(const std::filesystem::path& file, std::string& reason);
    OpenResult OpenReadOnly(const std::filesystem::path& file, std::string& reason);
    OpenResult QuickCheck(std::string& reason);
    void UpdateWritesFailing();
    bool MoveAside(const std::filesystem::path& file, const std::string& reason);
    void CloseFile();
    std::optional<Value> Lookup(std::string_view key) const;
    bool Write(std::string_view key, std::optional<Value> value);
    bool WriteChange(std::string_view key, std::optional<Value> value);
    bool DeleteAllChange();
    void LogReadOnlyOnce(std::string_view key);
    bool Put(std::string_view key, const std::optional<Value>& value);
    bool WritePending();
    int Step(sqlite3_stmt* statement) const;
    void DropPending(const char* when);

    mutable std::mutex _mutex;
    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    bool _openFailed = false; // Open was asked for and gave no file: changes are memory-only failures
    bool _readOnly = false;   // the file is open for reading only: changes are memory-only failures
    bool _readOnlyLogged = false;
    std::atomic<bool> _writesFailing{false};
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
    mutable std::string _lastError; // SQLite's message for the last failed step

    // Memory-only: every key. With a file: changes not yet written; nullopt marks a deleted key.
    std::map<std::string, std::optional<Value>, std::less<>> _memory;
    // With a file: a DeleteAll not yet written; the file's keys are hidden until it is.
    bool _clearPending = false;
};

} // namespace engine
