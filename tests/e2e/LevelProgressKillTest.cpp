// Kills the real game (SIGKILL) at random moments while the built-in player paints, restarts it
// on the same data folder and checks the painted pixels kept in the store: a restart lays back
// exactly what was stored (it never paints a pixel that was not painted and loses none), and from
// one kill to the next the stored picture of a level only grows.
#include "core/PlayerData.h"
#include "level/LevelProgressRecord.h"
#include "support/SceneTest.h"

#include "engine/Debug.h"
#include "engine/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using beadloom::LevelProgressRecord;

namespace {

const std::string Key(beadloom::PlayerData::Keys::LevelProgress);

pid_t Start(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(BEADLOOM_BINARY)};
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        // Quiet: the game's log is not part of what is checked.
        if (std::freopen("/dev/null", "w", stdout) == nullptr ||
            std::freopen("/dev/null", "w", stderr) == nullptr) {
            _exit(127);
        }
        execv(BEADLOOM_BINARY, argv.data());
        _exit(127);
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// The stored record, read the way the game reads it.
std::optional<LevelProgressRecord> Stored(const std::filesystem::path& dir) {
    engine::PrefsStore store;
    if (!store.Open(dir / "prefs.sqlite3")) {
        return std::nullopt;
    }
    const auto text = store.GetString(Key);
    store.Close();
    return text ? LevelProgressRecord::Decode(*text) : std::nullopt;
}

// The stored record, read through a read-only connection while the game may be writing (the
// store is in WAL mode, so a reader never blocks the writer); nothing when it cannot be read yet.
std::optional<LevelProgressRecord> Peek(const std::filesystem::path& dir) {
    sqlite3* db = nullptr;
    std::optional<LevelProgressRecord> out;
    const std::string path = (dir / "prefs.sqlite3").string();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 200);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, Key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT) {
                out = LevelProgressRecord::Decode(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

bool Contains(const LevelProgressRecord& big, const LevelProgressRecord& small) {
    if (big.painted.size() != small.painted.size()) {
        return false;
    }
    for (size_t k = 0; k < small.painted.size(); ++k) {
        if (small.painted[k] && !big.painted[k]) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(LevelProgressKill, AKilledGameResumesItsPictureExactly) {
    testing_support::TempDir data;
    const std::string dir = data.Path().string();
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> waitMs(0, 150); // up to about 10 s of play headless

    std::optional<LevelProgressRecord> last;
    int resumed = 0;
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        const pid_t game = Start({"--headless", "--autoplay", "--seconds", "600", "--seed",
                                  std::to_string(run), "--data-dir", dir});
        ASSERT_GT(game, 0);
        // Waits for the game to store some progress beyond the last kill's (however slow the
        // machine), then lets it play on for a random moment before the kill.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (;;) {
            const auto seen = Peek(data.Path());
            if (seen && seen->PaintedCount() > 0 &&
                (!last || seen->level != last->level || seen->PaintedCount() > last->PaintedCount())) {
                break;
            }
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the game stored no progress";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs(random)));
        kill(game, SIGKILL);
        ASSERT_EQ(Wait(game), -SIGKILL) << "the game ended before it was killed";

        const auto now = Stored(data.Path());
        if (!now) {
            continue; // killed before the first level load wrote anything
        }
        if (last && last->level == now->level) {
            EXPECT_TRUE(Contains(*now, *last))
                << "stored pixels went missing: " << last->PaintedCount() << " -> " << now->PaintedCount();
            resumed += last->PaintedCount() > 0 ? 1 : 0;
        }
        last = now;
    }
    ASSERT_TRUE(last.has_value());
    EXPECT_GT(resumed, 0) << "no kill landed on a level with stored progress";

    // A start without the player: the picture comes back exactly as stored, nothing more.
    ASSERT_EQ(Wait(Start({"--headless", "--frames", "3", "--data-dir", dir})), 0);
    const auto after = Stored(data.Path());
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->Encode(), last->Encode());
}
