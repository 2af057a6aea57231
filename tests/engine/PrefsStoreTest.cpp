/*
 * Exercises a key-value preferences store against real SQLite files in a temporary folder. Typical
 * tests open a store, change keys, then reopen the same path, so that what they read back comes
 * from disk and not from memory. Log output is captured and checked along with the return values,
 * since the store reports trouble through both. Trouble is produced from outside the store: file
 * permissions, damaged bytes, a replacement SQLite VFS that refuses writes, and a child process
 * killed while writing. The VFS and the effective user id are process-wide state, so scoped
 * objects put them back, and they must outlive the stores that run under them.
 */
#include "engine/PrefsStore.h"
#include "engine/Debug.h"

#include "support/SceneTest.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <thread>

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PrefsStore;

namespace {

// Reads in binary mode so bytes compare exactly. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SQLite's own verdict on a file, independent of the store.
std::string QuickCheck(const fs::path& file) {
    // The result starts as the answer for a failed open. The open flags leave out
    // SQLITE_OPEN_CREATE, so a missing file ends here instead of being created empty and then
    // passing the check.
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // A sound database yields the single row "ok"; for a damaged one this keeps only the
            // first problem listed. The text belongs to the statement, so it is copied into the
            // string before sqlite3_finalize.
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        } else {
            result = sqlite3_errmsg(db);
        }
        sqlite3_finalize(statement);
    }
    // SQLite normally hands out a handle even when opening fails, so the close runs on both paths;
    // closing a null handle does nothing.
    sqlite3_close(db);
    return result;
}

// Directory order is unspecified, so the result is sorted. A moved database has a name that is a
// prefix of its journal's name, for example "x.corrupt-1" and "x.corrupt-1-wal", so sorting puts
// the database first and callers can use front() for it.
std::vector<fs::path> MovedAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// File permissions do not bind root; the tests that need a read-only folder drop to an ordinary
// user for their duration.
class Unprivileged {
public:
    // Only the effective user id changes; the real id stays root, which lets the destructor switch
    // back. For a process that is not root nothing changes and Ok() is true. Tests must check
    // Ok(), because a failed switch would leave root ignoring the permissions under test.
    Unprivileged() : _wasRoot(::geteuid() == 0) { _ok = !_wasRoot || ::seteuid(65534) == 0; }
    ~Unprivileged() {
        if (_wasRoot && _ok) {
            [[maybe_unused]] const int rc = ::seteuid(0);
        }
    }
    bool Ok() const { return _ok; }

private:
    bool _wasRoot;
    bool _ok;
};

// A VFS shim installed as SQLite's default that fails every write with "disk full" on demand.
namespace faulty {

// Looked up on each write, so flipping it also affects files that are already open.
std::atomic<bool> failWrites{false};
// The default VFS found by Install. The shim forwards to it and Uninstall makes it the default
// again.
sqlite3_vfs* base = nullptr;
// SQLite keeps the pointer it is given at registration, and open files point at the method table,
// so both need static lifetime.
sqlite3_vfs vfs;
sqlite3_io_methods methods;

// The header has to be the first member: SQLite only knows a sqlite3_file pointer, and the shim
// casts that same address back to File.
struct File {
    sqlite3_file header;
    sqlite3_file* real; // the base VFS's file, stored right after this struct
};

// Valid only for files set up by the shim's xOpen, which fills in the real pointer.
sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

void Install() {
    base = sqlite3_vfs_find(nullptr);
    // Copying the whole struct keeps the base's other entry points, such as deleting files and
    // checking access, so only opening has to be replaced. The name must differ from the base's,
    // and the list link is cleared because registration sets its own.
    vfs = *base;
    vfs.zName = "beadloom-faulty";
    vfs.pNext = nullptr;
    // SQLite allocates this many bytes for each file it opens, so the size must cover the wrapper
    // and the base's own file object behind it.
    vfs.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
    vfs.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        // The base's object begins where the wrapper ends. With 8-byte pointers File takes 16
        // bytes, so the real file starts at byte 16 of the block.
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        const int rc = base->xOpen(base, name, file->real, flags, outFlags);
        // SQLite calls xClose whenever pMethods is set, even after a failed open. Mirroring the
        // base's null or non-null state makes sure its file is closed exactly when the base
        // expects it.
        file->header.pMethods = file->real->pMethods != nullptr ? &methods : nullptr;
        return rc;
    };
    methods = {};
    // Version 3 tells SQLite that the shared-memory methods (version 2) and xFetch/xUnfetch
    // (version 3) are present. Write-ahead logging normally depends on the shared-memory ones.
    methods.iVersion = 3;
    methods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
    methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return Real(f)->pMethods->xRead(Real(f), b, n, o);
    };
    // The only method that can fail on demand. Reads, locks and syncs still go through, so values
    // saved earlier stay readable while new ones are refused.
    methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        return failWrites ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), b, n, o);
    };
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
        return Real(f)->pMethods->xTruncate(Real(f), s);
    };
    methods.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
        return Real(f)->pMethods->xFileSize(Real(f), s);
    };
    methods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
    methods.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
    };
    methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
        return Real(f)->pMethods->xFileControl(Real(f), op, a);
    };
    methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    };
    methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
        return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, p);
    };
    methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    };
    methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
    methods.xShmUnmap = [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); };
    methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return Real(f)->pMethods->xFetch(Real(f), o, n, p);
    };
    methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        return Real(f)->pMethods->xUnfetch(Real(f), o, p);
    };
    // The second argument makes the shim the default, so connections opened from now on without a
    // VFS name use it. Connections already open keep the VFS they started with.
    sqlite3_vfs_register(&vfs, 1);
}

// The base becomes the default before the shim is removed, so the choice of the next default is
// not left to SQLite. Clearing the flag lets a later Install start with working writes.
void Uninstall() {
    sqlite3_vfs_register(base, 1);
    sqlite3_vfs_unregister(&vfs);
    failWrites = false;
}

} // namespace faulty

class PrefsStoreTest : public ::testing::Test {
protected:
    // The database file is only named here, not created, so a test's first Open meets a missing
    // file.
    void SetUp() override {
        _tmp = std::make_unique<testing_support::TempDir>();
        _dir = _tmp->Path();
        _file = _dir / "prefs.sqlite3";
    }
    void TearDown() override {
        fs::permissions(_dir, fs::perms::owner_all); // a test may have made it read-only
        _tmp.reset();
    }
    std::unique_ptr<testing_support::TempDir> _tmp;
    fs::path _dir;
    fs::path _file;
};

} // namespace

TEST_F(PrefsStoreTest, RoundTripsEveryTypeInMemoryAndOnDiskAcrossReopen) {
    // The explicit length keeps the embedded NUL; built from the literal alone, the string would
    // end after "a".
    const std::string withNul("a\0b", 3);
    const std::string large(100000, 'x');
    const int ints[] = {0, 1, -1, INT_MIN, INT_MAX};
    // Values that a detour through rounded text or a flush to zero would change. They are compared
    // for exact equality below. The three arrays need the same length, because one loop over ints
    // indexes all of them.
    const float floats[] = {0.1f, -2.5e-38f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity()};
    const std::string strings[] = {"", "true", withNul, "\xc3\xbc\xe2\x9c\x93", large};

    enum class Mode { Memory, File, Reopened };
    for (Mode mode : {Mode::Memory, Mode::File, Mode::Reopened}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The store of the previous round was destroyed at the end of its iteration, so the file
        // is no longer in use and each mode starts without saved keys.
        fs::remove(_file);
        LogCapture capture;
        PrefsStore store;
        if (mode != Mode::Memory) {
            ASSERT_TRUE(store.Open(_file));
        }
        for (size_t i = 0; i < std::size(ints); ++i) {
            EXPECT_TRUE(store.SetInt("int" + std::to_string(i), ints[i]));
            EXPECT_TRUE(store.SetFloat("float" + std::to_string(i), floats[i]));
            EXPECT_TRUE(store.SetString("string" + std::to_string(i), strings[i]));
        }
        // NaN never equals itself, so it is kept out of the array and checked with isnan. The 0.0f
        // default there makes a lost key fail the check.
        EXPECT_TRUE(store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
        EXPECT_TRUE(store.SetInt(withNul, 7)); // keys are byte strings too
        // File mode reads back through the store that wrote; this mode drops that store's state
        // first, so the values have to come from the file.
        if (mode == Mode::Reopened) {
            store.Close();
            EXPECT_FALSE(store.HasKey("int0")); // closed: memory-only and empty
            ASSERT_TRUE(store.Open(_file));
        }
        for (size_t i = 0; i < std::size(ints); ++i) {
            EXPECT_EQ(store.GetInt("int" + std::to_string(i)), ints[i]);
            EXPECT_EQ(store.GetFloat("float" + std::to_string(i)), floats[i]);
            EXPECT_EQ(store.GetString("string" + std::to_string(i)), strings[i]);
        }
        EXPECT_TRUE(std::isnan(store.GetFloat("nan", 0.0f)));
        EXPECT_EQ(store.GetInt(withNul, 0), 7);
        // "a" is what the key "a\0b" would become if it were cut at the NUL.
        EXPECT_FALSE(store.HasKey("a"));

        // Keys never written: the caller's default, nothing logged.
        EXPECT_FALSE(store.HasKey("Level"));
        EXPECT_EQ(store.GetInt("Level"), std::nullopt);
        EXPECT_EQ(store.GetInt("Level", 1), 1);
        EXPECT_EQ(store.GetFloat("Speed", 2.5f), 2.5f);
        EXPECT_EQ(store.GetString("Shop", "none"), "none");
        // Has to come before the type mismatches below, which do log warnings.
        EXPECT_EQ(capture.Records().size(), 0u);

        // A key has one type: other typed getters find nothing and warn; setting changes the type.
        EXPECT_TRUE(store.SetString("Coins", "12"));
        // The text "12" is not converted to a number: the getter falls back to -1, and the string
        // stays stored under the key.
        EXPECT_EQ(store.GetInt("Coins", -1), -1);
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"Coins\" holds a string, not an int"));
        EXPECT_TRUE(store.HasKey("Coins"));
        EXPECT_TRUE(store.SetInt("Coins", 12));
        EXPECT_EQ(store.GetInt("Coins", -1), 12);
        EXPECT_EQ(store.GetString("Coins"), std::nullopt);
        EXPECT_EQ(store.GetFloat("Coins"), std::nullopt);
        EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
        EXPECT_EQ(store.IsOpen(), mode != Mode::Memory);
    }
}

TEST_F(PrefsStoreTest, DeletesOneKeyOrEveryKeyDurably) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(_file));
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(store.SetInt("k" + std::to_string(i), i));
        }
        EXPECT_TRUE(store.DeleteKey("k3"));
        // Deleting a key that does not exist counts as success.
        EXPECT_TRUE(store.DeleteKey("never-written"));
        EXPECT_FALSE(store.HasKey("k3"));
    }
    // The first store is gone by now, so this one can only know what reached the file.
    PrefsStore store;
    ASSERT_TRUE(store.Open(_file));
    EXPECT_FALSE(store.HasKey("k3"));
    EXPECT_EQ(store.GetInt("k4", -1), 4);
    EXPECT_TRUE(store.DeleteAll());
    EXPECT_FALSE(store.HasKey("k4"));
    EXPECT_TRUE(store.SetInt("Level", 2)); // still usable after the wipe
    // Open on a store that is already open starts again from the file, which shows that both the
    // wipe and the later write were saved.
    ASSERT_TRUE(store.Open(_file));
    EXPECT_FALSE(store.HasKey("k0"));
    EXPECT_FALSE(store.HasKey("k19"));
    EXPECT_EQ(store.GetInt("Level", 1), 2);
}

TEST_F(PrefsStoreTest, MainStoreWorksInMemoryBeforeItIsOpened) {
    // Main() is one object shared by the whole process, so the test first makes sure nobody has
    // opened it and wipes its key before leaving.
    PrefsStore& main = PrefsStore::Main();
    ASSERT_FALSE(main.IsOpen());
    LogCapture capture;
    EXPECT_TRUE(main.SetInt("Sound", 0));
    EXPECT_EQ(main.GetInt("Sound", 1), 0);
    EXPECT_EQ(&main, &PrefsStore::Main());
    EXPECT_TRUE(main.DeleteAll());
    EXPECT_EQ(main.GetInt("Sound", 1), 1);
    // A store that was never opened has no file to fall behind, so its changes do not count as
    // unsaved. After a failed Open they do, as the read-only folder test shows.
    EXPECT_EQ(main.UnsavedCount(), 0u);
    EXPECT_EQ(capture.Records().size(), 0u);
}

TEST_F(PrefsStoreTest, MovesAnUnusableFileAsideWithAWarningAndStartsEmpty) {
    // A real store holding enough data to span many pages.
    auto writeRealStore = [&] {
        PrefsStore store;
        ASSERT_TRUE(store.Open(_file));
        for (int i = 0; i < 300; ++i) {
            ASSERT_TRUE(store.SetString("key" + std::to_string(i), std::string(200, char('a' + i % 26))));
        }
    };
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"random bytes",
         [&] {
             // A fixed seed gives the same bytes on each run.
             std::mt19937 random(7);
             std::string bytes(6000, '\0');
             for (char& c : bytes) {
                 c = static_cast<char>(random());
             }
             std::ofstream(_file, std::ios::binary) << bytes;
             // A journal left beside the bad file; it has to move along, or it would be paired
             // with the new database.
             std::ofstream(_dir / "prefs.sqlite3-wal", std::ios::binary) << "stale journal";
         }},
        {"truncated database",
         [&] {
             writeRealStore();
             fs::resize_file(_file, fs::file_size(_file) / 2);
         }},
        {"damaged pages",
         [&] {
             writeRealStore();
             std::fstream f(_file, std::ios::binary | std::ios::in | std::ios::out);
             // The damage covers bytes 12388 to 15387, inside the fourth 4096-byte block. The
             // start of the file stays intact, so the header alone does not reveal it. Opening
             // with both in and out keeps the existing content.
             f.seekp(3 * 4096 + 100);
             f << std::string(3000, '\xff');
         }},
        {"database of another layout",
         [&] {
             // This file is a sound SQLite database; only the columns of its prefs table are
             // different.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(_file.c_str(), &db), SQLITE_OK);
             ASSERT_EQ(
                 sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, data BLOB)", nullptr, nullptr, nullptr),
                 SQLITE_OK);
             sqlite3_close(db);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty folder means MovedAside finds only what the current case
        // produced.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        c.make();
        // Taken before Open, which moves the file away.
        const std::string original = ReadAll(_file);

        LogCapture capture;
        PrefsStore store;
        ASSERT_TRUE(store.Open(_file));
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, _file.string() + " is unusable"));
        EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
        const auto moved = MovedAside(_dir);
        ASSERT_FALSE(moved.empty());
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full.
        EXPECT_TRUE(ReadAll(moved.front()) == original); // kept as it was, for inspection
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, moved.front().string()));
        if (std::string(c.name) == "random bytes") {
            EXPECT_EQ(ReadAll(moved.front().string() + "-wal"), "stale journal"); // its journal went with it
        }

        EXPECT_FALSE(store.HasKey("key0"));
        // The replacement must be a working store: the value survives a reopen, and that reopen
        // logs no warning.
        EXPECT_TRUE(store.SetInt("Level", 3));
        store.Close();
        capture.Clear();
        ASSERT_TRUE(store.Open(_file));
        EXPECT_EQ(store.GetInt("Level", 1), 3);
        EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);
    }
}

TEST_F(PrefsStoreTest, ReadOnlyFolderKeepsChangesInMemoryAndLogsErrors) {
    // Read and search rights go to everyone, because after dropping from root the test accesses
    // the folder as "others". The permissions are set first, since the ordinary user could not
    // change a folder owned by root.
    fs::permissions(_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Declared before the store, so the store is destroyed while the process is still
    // unprivileged.
    Unprivileged user;
    ASSERT_TRUE(user.Ok());
    LogCapture capture;
    PrefsStore store;
    // There is no file to read and none can be created, so Open fails, yet the store keeps working
    // from memory.
    EXPECT_FALSE(store.Open(_file));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, _file.string()));
    EXPECT_FALSE(store.IsOpen());

    EXPECT_FALSE(store.SetInt("Coins", 40));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"Coins\""));
    EXPECT_EQ(store.GetInt("Coins", 0), 40); // the game goes on with the value
    EXPECT_FALSE(store.DeleteKey("Coins"));
    EXPECT_FALSE(store.HasKey("Coins"));
    // "Coins" was never on disk, so setting and then deleting it leaves nothing to write. The
    // "Shop" change below does leave one.
    EXPECT_EQ(store.UnsavedCount(), 0u);
    EXPECT_FALSE(store.SetString("Shop", "Cube,"));
    EXPECT_EQ(store.UnsavedCount(), 1u);
    EXPECT_FALSE(fs::exists(_file));
}

TEST_F(PrefsStoreTest, ReadOnlyStoreShowsSavedValuesAndKeepsChangesInMemory) {
    constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    const struct {
        const char* name;
        bool folderReadOnly;
        bool fileReadOnly;
    } cases[] = {{"read-only file", false, true}, {"read-only folder", true, false}, {"both", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left the folder read-only, which would stop remove_all from
        // emptying it.
        fs::permissions(_dir, fs::perms::owner_all);
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        {
            PrefsStore writer;
            ASSERT_TRUE(writer.Open(_file));
            ASSERT_TRUE(writer.SetInt("Level", 5));
            ASSERT_TRUE(writer.SetString("Shop", "Cube,"));
        } // closed: the journal is folded in and removed
        // Makes sure the saved values are in the main file itself before write access is taken
        // away.
        ASSERT_FALSE(fs::exists(_file.string() + "-wal"));
        if (c.fileReadOnly) {
            fs::permissions(_file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        if (c.folderReadOnly) {
            fs::permissions(_dir, kReadOnly);
        }
        Unprivileged user;
        ASSERT_TRUE(user.Ok());
        LogCapture capture;
        PrefsStore store;
        // Unlike a folder with no database, there are saved values to show, so Open succeeds.
        // WritesFailing is already true before any change is tried.
        EXPECT_TRUE(store.Open(_file));
        EXPECT_TRUE(store.IsReadOnly());
        EXPECT_TRUE(store.WritesFailing());
        EXPECT_EQ(store.GetInt("Level", 1), 5);
        EXPECT_FALSE(store.SetInt("Level", 6));
        EXPECT_FALSE(store.DeleteKey("Shop"));
        EXPECT_EQ(store.GetInt("Level", 1), 6); // played on from memory
        EXPECT_FALSE(store.HasKey("Shop"));
        // One changed key and one deleted key; a deletion waits to be saved just as a new value
        // does.
        EXPECT_EQ(store.UnsavedCount(), 2u);
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u); // one error, not one per change
        // Close gives up the two waiting changes, reports how many were lost and resets the
        // failing state.
        store.Close();
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "2 preference change(s) could not be saved"));
        EXPECT_FALSE(store.WritesFailing());
    }
}

TEST_F(PrefsStoreTest, FailedWritesStayInMemoryUntilTheNextChangeCanBeSaved) {
    // Must run before the first Open, because a connection picks its VFS when it is opened.
    faulty::Install();
    // Declared ahead of the stores so it is destroyed after them, also when an ASSERT leaves the
    // test early. The shim is thus still installed when they close.
    struct Restore {
        ~Restore() { faulty::Uninstall(); }
    } restore;
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(_file));
        ASSERT_TRUE(store.SetInt("Coins", 5));
        ASSERT_TRUE(store.SetInt("Level", 4));
        ASSERT_TRUE(store.SetInt("Old", 1));

        faulty::failWrites = true;
        LogCapture capture;
        EXPECT_FALSE(store.SetInt("Coins", 9));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"Coins\""));
        // Part of SQLite's own message for SQLITE_FULL, the code the shim returns.
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "disk is full"));
        EXPECT_FALSE(store.DeleteKey("Level"));
        EXPECT_FALSE(store.SetString("Shop", "Cube,"));
        EXPECT_EQ(store.GetInt("Coins", 0), 9);
        EXPECT_FALSE(store.HasKey("Level"));
        EXPECT_EQ(store.GetString("Shop", ""), "Cube,");
        EXPECT_EQ(store.GetInt("Old", 0), 1);
        // Coins, Level and Shop are waiting. Old was not touched and is still read from what was
        // saved.
        EXPECT_EQ(store.UnsavedCount(), 3u);
        EXPECT_TRUE(store.WritesFailing());

        // Space again: the next change writes everything that was waiting.
        faulty::failWrites = false;
        // Saving Sound also writes the three waiting changes, so the count drops from 3 to 0
        // rather than staying at 3.
        EXPECT_TRUE(store.SetInt("Sound", 0));
        EXPECT_EQ(store.UnsavedCount(), 0u);
        EXPECT_FALSE(store.WritesFailing());

        // A wipe that fails hides every key until it is written.
        faulty::failWrites = true;
        EXPECT_FALSE(store.DeleteAll());
        EXPECT_FALSE(store.HasKey("Coins"));
        // Set after the failed wipe, so it must survive when the wipe is finally written. Old is
        // still in the file but stays hidden.
        EXPECT_FALSE(store.SetInt("Coins", 1));
        EXPECT_FALSE(store.HasKey("Old"));
        faulty::failWrites = false;
        // This change carries the wipe, then Coins and Haptics, to disk. If the wipe were applied
        // last, Coins would be missing below.
        EXPECT_TRUE(store.SetInt("Haptics", 1));
    }
    PrefsStore store;
    LogCapture capture;
    ASSERT_TRUE(store.Open(_file));
    EXPECT_EQ(capture.Records().size(), 0u);
    EXPECT_EQ(store.GetInt("Coins", 0), 1);
    EXPECT_EQ(store.GetInt("Haptics", 0), 1);
    EXPECT_FALSE(store.HasKey("Old"));
    // Sound had been saved before the wipe, so its absence shows that the wipe itself reached the
    // file.
    EXPECT_FALSE(store.HasKey("Sound"));
    store.Close();

    // Before the wipe the waiting changes had reached the disk.
    faulty::failWrites = true;
    PrefsStore failing;
    ASSERT_TRUE(failing.Open(_file));
    capture.Clear();
    failing.SetInt("Unsaved", 1);
    failing.Close();
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "1 preference change(s) could not be saved"));
}

TEST_F(PrefsStoreTest, IsSafeToUseFromSeveralThreads) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(_file));
    std::vector<std::thread> threads;
    // Each thread has its own keys, such as "t2_7", giving 4 x 25 = 100 entries. Results inside
    // the threads are not checked; the proof is the read after the reopen, where -1 cannot be
    // mistaken for a stored value of 0 to 24.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&store, t] {
            for (int i = 0; i < 25; ++i) {
                const std::string key = "t" + std::to_string(t) + "_" + std::to_string(i);
                store.SetInt(key, i);
                store.GetInt(key, -1);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    ASSERT_TRUE(store.Open(_file));
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 25; ++i) {
            EXPECT_EQ(store.GetInt("t" + std::to_string(t) + "_" + std::to_string(i), -1), i);
        }
    }
}

// A child process writes increasing values and reports each acknowledged one through a pipe; it is
// killed at random moments. Every acknowledged value must survive and the file must stay sound.
TEST_F(PrefsStoreTest, KeepsEveryAcknowledgedWriteWhenTheProcessIsKilled) {
    constexpr int Kills = 30;
    std::mt19937 random(20240611);
    // The range lets some kills land early in the child's start and others after many writes. The
    // seed fixes the delays, but how far the child gets still depends on the machine.
    std::uniform_int_distribution<int> delayUs(0, 12000);
    int stored = 0;
    int killsAfterAWrite = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        SCOPED_TRACE(kill);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The parent has no store open at this point, since the previous round closed its own.
        // SQLite connections must not be carried across a fork.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            // From here the child leaves only through _exit or the kill, so it never returns into
            // the test framework or runs the parent's cleanup.
            engine::Debug::SetQuiet(true);
            PrefsStore store;
            if (!store.Open(_file)) {
                ::_exit(3);
            }
            for (int value = stored + 1;; ++value) {
                // The value goes into the pipe only after SetInt has returned true, so what the
                // parent reads was acknowledged. A write this small to a pipe is atomic, so a kill
                // cannot leave half a number.
                if (!store.SetInt("Counter", value) ||
                    ::write(fds[1], &value, sizeof value) != sizeof value) {
                    ::_exit(4);
                }
            }
        }
        ::close(fds[1]);
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // An exit code of 3 or 4 means the child failed to open or write before the kill arrived.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child exit " << WEXITSTATUS(status);
        // If the child was killed before reporting anything, the value from the previous round is
        // still the one expected.
        int acknowledged = stored;
        int value = 0;
        // Drains what the child left in the pipe. The loop ends because the parent closed its own
        // write end and the child is dead; with a write end still open, read would wait forever.
        while (::read(fds[0], &value, sizeof value) == sizeof value) {
            acknowledged = value;
        }
        ::close(fds[0]);

        LogCapture capture;
        PrefsStore store;
        ASSERT_TRUE(store.Open(_file));
        EXPECT_EQ(capture.Records().size(), 0u);
        // With 40 stored before and 41 to 57 in the pipe, 57 and 58 are both correct: 58 may have
        // been saved just before its report was sent.
        const int now = store.GetInt("Counter", 0);
        // The write after the last acknowledged one may have landed before the kill.
        EXPECT_TRUE(now == acknowledged || now == acknowledged + 1) << now << " vs " << acknowledged;
        // Closed first so that the check runs on a file no store is using.
        store.Close();
        EXPECT_EQ(QuickCheck(_file), "ok");
        killsAfterAWrite += acknowledged > stored ? 1 : 0;
        // Continues from the value found, not the last acknowledged one, so an unreported write
        // that landed is not counted again in the next round.
        stored = now;
    }
    EXPECT_TRUE(MovedAside(_dir).empty());
    // Without this, kills that all came before the first write would let the test pass without
    // testing anything.
    EXPECT_GT(killsAfterAWrite, 0); // the kills did land among writes
    std::cout << "[          ] " << killsAfterAWrite << " of " << Kills << " kills after a write, counter "
              << stored << "\n";
}
