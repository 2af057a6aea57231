#include "support/GameTest.h"
#include "support/Process.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/PrefsStore.h"

namespace {

using RunResult = testing_support::ProcessRun;

// Runs the game binary with a shell command line; standard error is discarded, or merged into
// the output with `withErrors`. `prefix` goes before the binary (setpriv, env).
RunResult RunBinary(const std::string& args, bool withErrors = false, const std::string& prefix = "") {
    const std::string cmd =
        prefix + " \"" + BEADLOOM_BINARY + "\" " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    return testing_support::RunCommand(cmd);
}

} // namespace

std::string DataDirArg(const testing_support::TempDir& dir) {
    return " --data-dir \"" + dir.Path().string() + "\"";
}

TEST(Runner, BadOptionsExitWithCodeTwo) {
    for (const char* args :
         {"--bogus", "--frames", "--frames 0", "--frames ten", "--fixed-dt -1", "--seconds nan",
          "--headless --offscreen", "--screenshot-every 1", "--resources /nonexistent/folder", "--level",
          "--level 0", "--level 1.5", "--level 100000", "--now", "--now yesterday", "--now 2026-02-30T10:00",
          "--now 1969-12-31T23:00Z"}) {
        EXPECT_EQ(RunBinary(args).exitCode, 2) << args;
    }
    // Values that do not fit are refused with their range, never truncated.
    for (const char* args :
         {"--levels 2147483648", "--level 2147483648", "--frames 99999999999999999999", "--levels -5",
          "--seed 18446744073709551616", "--seconds 1e300", "--screenshot-every 1e300 /tmp"}) {
        const RunResult r = RunBinary(std::string(args) + " --headless", true);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.out.find("out of range"), std::string::npos) << args << ": " << r.out;
    }
}

// "--monkey and --autoplay" both drive the input; a broken invariant is exit code 5 (the tests of
// each invariant are in MonkeyTest.cpp). A fast headless run is not mistaken for an ad network
// that never starts: 100 s of game time pass in well under a second.
TEST(Runner, MonkeyOptionsAndAFastHeadlessRunStartTheAdNetworkInTime) {
    EXPECT_EQ(RunBinary("--headless --monkey --autoplay").exitCode, 2);
    testing_support::TempDir data;
    const RunResult r =
        RunBinary("--headless --frames 1000 --fixed-dt 0.1 --seed 1" + DataDirArg(data), true);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("has not reported that it is initialized"), std::string::npos) << r.out;
}

TEST(Runner, LevelOptionStartsThereAndSavesIt) {
    testing_support::TempDir data;
    const RunResult r = RunBinary("--headless --level 7 --frames 5 --report -" + DataDirArg(data));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(nlohmann::json::parse(r.out)["level"], 7);
    engine::PrefsStore store;
    ASSERT_TRUE(store.Open(data.Path() / "prefs.sqlite3"));
    EXPECT_EQ(store.GetInt("Level", 1), 7);
}

TEST(Runner, SecondCopyOnTheSameDataFolderExitsWithCodeFour) {
    testing_support::TempDir data;
    // This process stands in for the first copy: it holds the folder's lock.
    const int fd = ::open((data.Path() / "beadloom.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const RunResult r = RunBinary("--headless --frames 5" + DataDirArg(data), true);
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_NE(r.out.find("in use by another copy"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "prefs.sqlite3")); // nothing was touched
    ::close(fd);
    EXPECT_EQ(RunBinary("--headless --frames 5" + DataDirArg(data)).exitCode, 0);
}

TEST(Runner, ReadOnlyStoreShowsSavedProgressAndHeadlessExitReportsUnsavedChanges) {
    testing_support::TempDir data;
    {
        engine::PrefsStore store;
        ASSERT_TRUE(store.Open(data.Path() / "prefs.sqlite3"));
        ASSERT_TRUE(store.SetInt("Level", 5));
    }
    namespace fs = std::filesystem;
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(data.Path() / "prefs.sqlite3", readOnly);
    fs::permissions(data.Path(),
                    readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    // Root ignores file modes: run the game as nobody then.
    const std::string prefix = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    const RunResult r =
        RunBinary("--headless --autoplay --levels 1 --seed 3 --report -" + DataDirArg(data), true, prefix);
    fs::permissions(data.Path(), fs::perms::owner_all);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("\"level\": 6"), std::string::npos) << r.out; // went on from level 5
    EXPECT_NE(r.out.find("could not be saved"), std::string::npos) << r.out;
}

TEST(Runner, FailedScreenshotExitsNonZero) {
    testing_support::TempDir data;
    const RunResult r =
        RunBinary("--offscreen --frames 3 --screenshot /nonexistent/folder/shot.png" + DataDirArg(data),
                  false, "SDL_VIDEODRIVER=offscreen");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.exitCode, -1);
}

TEST(Runner, HeadlessRunReportsItsFigures) {
    testing_support::TempDir data;
    const RunResult r =
        RunBinary("--headless --frames 600 --seed 7 --report - --data-dir \"" + data.Path().string() + "\"");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["frames"], 600);
    EXPECT_NEAR(j["sim_seconds"].get<double>(), 10.0, 1e-6);
    for (const char* key :
         {"wall_seconds", "frame_cpu_ms_p50", "frame_cpu_ms_p99", "warnings", "errors", "peak_rss_mb",
          "levels_won", "pixels_painted", "beads_sucked", "physics_ms_p50", "physics_ms_p99"}) {
        EXPECT_TRUE(j.contains(key)) << key;
    }
    EXPECT_EQ(j["errors"], 0);
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "prefs.sqlite3"));
    // A clean exit closes the store: no journal files are left beside it.
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "prefs.sqlite3-wal"));
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "prefs.sqlite3-shm"));
}

// The built-in player with the game's own services (the rewarded videos shown after each win):
// its visits to the collection replay a picture and the endless levels go on; it buys upgrades
// with its coins and takes boosters after videos. A replay whose win
// left the claim buttons covered, or the win screen over the next level, stalled this run.
TEST(Runner, AutoplayRunVisitsTheCollectionAndWinsEveryLevel) {
    testing_support::TempDir data;
    const RunResult r =
        RunBinary("--headless --autoplay --levels 6 --seconds 900 --seed 1 --report -" + DataDirArg(data));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["levels_won"], 6);
    EXPECT_GE(j["collection_replays"].get<int>(), 1);
    EXPECT_GE(j["upgrades_bought"].get<int>(), 1) << "the coins of the first levels buy upgrades";
    EXPECT_GE(j["boosters_used"].get<int>(), 1);
    EXPECT_EQ(j["levels_abandoned"], 0);
    EXPECT_EQ(j["warnings"], 1) << "only the fresh start's missing save file";
    EXPECT_EQ(j["errors"], 0);
    // It got past every popup on the way: the consent at start, the rate popup once the level
    // after the fifth win started, a leaderboard on each win screen.
    const auto& popups = j["popups_shown"];
    EXPECT_EQ(popups["consent"], 1);
    EXPECT_EQ(popups["rate"], 1);
    EXPECT_GE(popups["leaderboard"].get<int>(), 5);
    EXPECT_EQ(popups["connection"], 0);
}

// Offline, the connection popup blocks play for as long as the run lasts.
TEST(Runner, OfflineTheConnectionPopupBlocksPlay) {
    testing_support::TempDir data;
    const RunResult r =
        RunBinary("--headless --offline --autoplay --seconds 20 --seed 1 --report -" + DataDirArg(data));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["popups_shown"]["connection"], 1);
    EXPECT_EQ(j["levels_won"], 0);
    EXPECT_EQ(j["pixels_painted"], 0);
}
