#pragma once

// Fuzz inputs for the preferences as another program may have left them: the bytes are rows
// (key, type code, stored value of any SQLite storage class) written with SQLite straight into a
// store file of the right layout. The store then opens it without moving it aside, and every key
// reads back as its row says (an int row with an integer in int's range as that int, a float row
// with a number as that float, a string row with text or bytes as those bytes) and as absent
// otherwise, through every getter and HasKey; a change to each key is saved and reads back. Each run works
// in a folder of its own and removes it.

#include "engine/Debug.h"
#include "engine/PrefsStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace fuzzing {

// A broken promise: says which (the replay in the tests has no fuzzer to show it) and aborts.
inline void RequirePrefs(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        std::fprintf(stderr, "PrefsValuesHarness.h:%d: requirement failed\n", line);
        std::abort();
    }
}

struct PrefsRow {
    int type = 0;
    int storage = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0.0;
    std::string bytes;
};

inline void RunPrefsValues(const uint8_t* data, size_t size) {
    static unsigned long run = 0;
    engine::Debug::SetQuiet(true);
    const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    const std::filesystem::path folder =
        base / ("beadloom_fuzz_prefs_" + std::to_string(::getpid()) + "_" + std::to_string(run++));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "prefs.sqlite3";

    // Rows: [key][type][storage][length][value bytes]; the key byte picks a key the game uses or,
    // from 8 on, takes the next `length` bytes as the key itself.
    static const char* const kKeys[] = {"Level",         "Coins",  "Sound",        "Version",
                                        "LevelProgress", "RateUs", "gdprAccepted", "Shop"};
    std::map<std::string, PrefsRow> rows;
    size_t p = 0;
    const auto take = [&](size_t n) {
        const size_t k = std::min(n, size - p);
        std::string out(reinterpret_cast<const char*>(data + p), k);
        p += k;
        return out;
    };
    while (p + 4 <= size) {
        const uint8_t keyByte = data[p];
        const int types[] = {0, 1, 2, 3, -1};
        PrefsRow row;
        row.type = types[data[p + 1] % 5];
        const int storages[] = {SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL};
        row.storage = storages[data[p + 2] % 5];
        const size_t length = data[p + 3];
        p += 4;
        std::string key = keyByte < 8 ? kKeys[keyByte] : take(length % 24);
        const std::string value =
            take(row.storage == SQLITE_INTEGER || row.storage == SQLITE_FLOAT ? 8 : length);
        if (row.storage == SQLITE_INTEGER) {
            std::memcpy(&row.integer, std::string(value + std::string(8, '\0')).data(), 8);
        } else if (row.storage == SQLITE_FLOAT) {
            std::memcpy(&row.real, std::string(value + std::string(8, '\0')).data(), 8);
            if (std::isnan(row.real)) {
                row.storage = SQLITE_NULL; // SQLite stores a NaN as NULL
            }
        } else {
            row.bytes = value;
        }
        rows[key] = row;
    }

    // The other program.
    sqlite3* db = nullptr;
    RequirePrefs(sqlite3_open(file.c_str(), &db) == SQLITE_OK);
    RequirePrefs(
        sqlite3_exec(db,
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                     "WITHOUT ROWID",
                     nullptr, nullptr, nullptr) == SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    RequirePrefs(sqlite3_prepare_v2(db, "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &insert,
                                    nullptr) == SQLITE_OK);
    for (const auto& [key, row] : rows) {
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, row.type);
        switch (row.storage) {
        case SQLITE_INTEGER: sqlite3_bind_int64(insert, 3, row.integer); break;
        case SQLITE_FLOAT: sqlite3_bind_double(insert, 3, row.real); break;
        case SQLITE_TEXT:
            sqlite3_bind_text(insert, 3, row.bytes.data(), static_cast<int>(row.bytes.size()),
                              SQLITE_TRANSIENT);
            break;
        case SQLITE_BLOB:
            sqlite3_bind_blob(insert, 3, row.bytes.data(), static_cast<int>(row.bytes.size()),
                              SQLITE_TRANSIENT);
            break;
        default: sqlite3_bind_null(insert, 3); break;
        }
        RequirePrefs(sqlite3_step(insert) == SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);

    {
        engine::PrefsStore store;
        RequirePrefs(store.Open(file));
        RequirePrefs(std::filesystem::exists(file)); // not moved aside
        for (const auto& [key, row] : rows) {
            const auto i = store.GetInt(key);
            const bool isInt = row.type == 0 && row.storage == SQLITE_INTEGER && row.integer >= INT_MIN &&
                               row.integer <= INT_MAX;
            RequirePrefs(isInt ? i == static_cast<int>(row.integer) : !i);
            const auto f = store.GetFloat(key);
            if (row.type == 1 && (row.storage == SQLITE_FLOAT || row.storage == SQLITE_INTEGER)) {
                const float expected = row.storage == SQLITE_FLOAT
                                           ? static_cast<float>(row.real)
                                           : static_cast<float>(static_cast<double>(row.integer));
                RequirePrefs(f && (*f == expected || (std::isnan(*f) && std::isnan(expected))));
            } else if (row.type == 1 && row.storage == SQLITE_NULL) {
                RequirePrefs(f && std::isnan(*f));
            } else {
                RequirePrefs(!f);
            }
            const auto s = store.GetString(key);
            const bool isString = row.type == 2 && (row.storage == SQLITE_TEXT || row.storage == SQLITE_BLOB);
            RequirePrefs(isString ? s == row.bytes : !s);
            // A malformed row reads as absent, for HasKey too.
            RequirePrefs(store.HasKey(key) == (i.has_value() || f.has_value() || s.has_value()));
            RequirePrefs(store.GetInt(key, -7) == (isInt ? static_cast<int>(row.integer) : -7));
            RequirePrefs(store.SetInt(key, 5) && store.GetInt(key, 0) == 5);
        }
    }
    engine::PrefsStore reopened;
    RequirePrefs(reopened.Open(file));
    for (const auto& entry : rows) {
        RequirePrefs(reopened.GetInt(entry.first, 0) == 5);
    }
    reopened.Close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    engine::Debug::SetQuiet(false);
}

} // namespace fuzzing
