// Crash soak of the preferences store: a child process makes durable changes and reports each
// acknowledged one through a pipe; it is killed with SIGKILL at random moments, and after every
// kill the file is checked by SQLite's quick check and the stored values are compared with the
// last acknowledged ones. The journal is left in place between kills (no checkpoint on the
// checker's close) and grows to the size of SQLite's automatic checkpoint, so kills also land
// inside the child's checkpoints; every 250th check goes through PrefsStore::Open, the game's
// start-up path.
// Target: 0 corrupt stores, 0 lost acknowledged values, 0 inconsistent values.
//
// Usage: bench_prefs_crash_soak [--kills N] [--seed S] [--dir FOLDER]   (default 10000 kills)

#include "KilledChild.h"
#include "SoakOptions.h"
#include "engine/Debug.h"
#include "engine/PrefsStore.h"

#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::PrefsStore;

namespace {

// The string written with counter value i: its length varies so changes span one or more pages.
std::string Note(int i) {
    return "#" + std::to_string(i) + std::string(static_cast<size_t>((i * 37) % 3000), char('a' + i % 26));
}

[[noreturn]] void RunChild(const fs::path& file, int first, int ackFd) {
    engine::Debug::SetQuiet(true);
    PrefsStore store;
    if (!store.Open(file)) {
        ::_exit(3);
    }
    for (int i = first;; ++i) {
        if (!store.SetString("Note", Note(i)) || !store.SetInt("Counter", i)) {
            ::_exit(4);
        }
        if (::write(ackFd, &i, sizeof i) != sizeof i) {
            ::_exit(5);
        }
    }
}

struct Stored {
    bool sound = false; // quick check passed and the values could be read
    std::string problem;
    int counter = 0;
    std::optional<std::string> note;
};

// Reads the file with a plain connection that leaves the journal as it is on close.
Stored ReadRaw(const fs::path& file) {
    Stored out;
    // A kill before the child's first open leaves no file at all: an empty store (lost values,
    // if any had been acknowledged, show as a counter below them).
    std::error_code ec;
    if (!fs::exists(file, ec) && !ec) {
        out.sound = true;
        return out;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        out.problem = "open: " + std::string(sqlite3_errmsg(db));
        sqlite3_close(db);
        return out;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_stmt* s = nullptr;
    std::string verdict;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    } else {
        verdict = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    if (verdict != "ok") {
        out.problem = "quick check: " + verdict;
        sqlite3_close(db);
        return out;
    }
    s = nullptr;
    // A kill during the very first start-up can leave a file without the table: an empty store.
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = 'prefs'", -1, &s, nullptr) !=
            SQLITE_OK ||
        sqlite3_step(s) != SQLITE_ROW) {
        sqlite3_finalize(s);
        sqlite3_close(db);
        out.sound = true;
        return out;
    }
    sqlite3_finalize(s);
    s = nullptr;
    bool readOk = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE key IN ('Counter', 'Note')", -1,
                                     &s, nullptr) == SQLITE_OK;
    int rc = SQLITE_ERROR;
    while (readOk && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (key == "Counter") {
            out.counter = sqlite3_column_int(s, 1);
        } else {
            out.note = std::string(static_cast<const char*>(sqlite3_column_blob(s, 1)),
                                   static_cast<size_t>(sqlite3_column_bytes(s, 1)));
        }
    }
    readOk = readOk && rc == SQLITE_DONE;
    if (!readOk) {
        out.problem = "read: " + std::string(sqlite3_errmsg(db));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    out.sound = readOk;
    return out;
}

// The game's start-up path: any warning or error (a file moved aside, say) counts as corruption.
Stored ReadThroughStore(const fs::path& file) {
    Stored out;
    LogCapture capture;
    PrefsStore store;
    if (!store.Open(file) || !capture.Records().empty()) {
        out.problem = capture.Records().empty() ? "open failed" : capture.Records().front().message;
        return out;
    }
    out.counter = store.GetInt("Counter", 0);
    out.note = store.GetString("Note");
    out.sound = true;
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<SoakOptions> options = SoakOptions::Parse(argc, argv, "beadloom_prefs_soak");
    if (!options) {
        return 2;
    }
    const long kills = options->kills;
    const unsigned seed = options->seed;
    const fs::path folder = options->folder;
    engine::Debug::SetQuiet(true);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "prefs.sqlite3";

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 8000);
    long corrupt = 0, lost = 0, inconsistent = 0, childFailures = 0, killsAfterAWrite = 0;
    long long acknowledgedWrites = 0;
    uintmax_t largestJournal = 0;
    int counter = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long kill = 0; kill < kills; ++kill) {
        const auto round = KilledChild::Run(counter, static_cast<useconds_t>(delayUs(random)),
                                            [&](int ackFd) { RunChild(file, counter + 1, ackFd); });
        if (!round) {
            return 2;
        }
        childFailures += round->diedOfTheKill ? 0 : 1;
        acknowledgedWrites += round->reports;
        const int acknowledged = round->acknowledged;
        killsAfterAWrite += acknowledged > counter ? 1 : 0;

        std::error_code ec;
        const auto journalBytes = fs::file_size(file.string() + "-wal", ec);
        largestJournal = ec ? largestJournal : std::max<uintmax_t>(largestJournal, journalBytes);

        const Stored stored = (kill % 250 == 249) ? ReadThroughStore(file) : ReadRaw(file);
        if (!stored.sound) {
            ++corrupt;
            std::fprintf(stderr, "kill %ld: %s\n", kill, stored.problem.c_str());
            // Keep the evidence and go on with a fresh store.
            const fs::path evidence = folder / ("corrupt-" + std::to_string(kill));
            fs::create_directories(evidence);
            for (const char* suffix : {"", "-wal", "-shm"}) {
                std::error_code ec;
                fs::rename(file.string() + suffix, evidence / (file.filename().string() + suffix), ec);
            }
            counter = 0;
            continue;
        }
        const int c = stored.counter;
        if (c < acknowledged) {
            ++lost;
            std::fprintf(stderr, "kill %ld: counter %d below the acknowledged %d\n", kill, c, acknowledged);
        } else if (c > acknowledged + 1 || (c > 0 && stored.note != Note(c) && stored.note != Note(c + 1))) {
            ++inconsistent;
            std::fprintf(stderr, "kill %ld: counter %d (acknowledged %d) with a note that does not match\n",
                         kill, c, acknowledged);
        }
        counter = c;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "prefs crash soak: %ld kills in %.1f s (seed %u), %lld acknowledged changes, %ld kills after a "
        "change, final counter %d\n",
        kills, seconds, seed, acknowledgedWrites * 2, killsAfterAWrite, counter);
    std::printf("largest journal seen: %ju KiB\n", largestJournal / 1024);
    std::printf("corrupt stores: %ld (target 0)\n", corrupt);
    std::printf("lost acknowledged values: %ld (target 0)\n", lost);
    std::printf("inconsistent values: %ld (target 0)\n", inconsistent);
    std::printf("children that failed on their own: %ld (target 0)\n", childFailures);
    const bool met = corrupt == 0 && lost == 0 && inconsistent == 0 && childFailures == 0;
    std::printf("target %s\n", met ? "met" : "MISSED");
    if (met) {
        fs::remove_all(folder);
    } else {
        std::printf("store kept for inspection in %s\n", folder.string().c_str());
    }
    return met ? 0 : 1;
}
