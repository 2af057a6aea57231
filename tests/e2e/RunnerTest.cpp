#include "support/GameTest.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct RunResult {
    int exitCode = -1;
    std::string out;
};

// Runs the game binary with a shell command line; standard error is discarded.
RunResult RunBinary(const std::string& args) {
    RunResult r;
    const std::string cmd = std::string("\"") + BEADLOOM_BINARY + "\" " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
        return r;
    }
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) {
        r.out.append(buf.data(), n);
    }
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace

TEST(Runner, BadOptionsExitWithCodeTwo) {
    for (const char* args :
         {"--bogus", "--frames", "--frames 0", "--frames ten", "--fixed-dt -1", "--seconds nan",
          "--headless --offscreen", "--screenshot-every 1", "--resources /nonexistent/folder"}) {
        EXPECT_EQ(RunBinary(args).exitCode, 2) << args;
    }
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
}
