// Whole levels with the built-in player: runs the game headless on a fixed 1/60 s clock through
// levels 1 to 3 from a fresh data folder and prints how much faster than real time it plays and
// its peak memory. Targets: at least 100 times real time; at most 150 MB.
//
//   build/bench/bench_whole_levels [--seed N] [--levels N]

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

// Launches the game binary as a child process and turns the JSON report it prints into a short
// table. The options only fill in the child's command line; its output is read to the end and its
// exit status checked before anything is parsed. Targets are printed beside the figures but not
// enforced: a slow run still returns 0, while a failed launch, a nonzero status or a JSON
// exception returns 1.
int main(int argc, char** argv) {
    std::string seed = "7";
    std::string levels = "3";
    // Arguments are taken as flag and value pairs, so a last flag without a value is ignored, as
    // is an unknown pair.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--seed") {
            seed = argv[i + 1];
        } else if (a == "--levels") {
            levels = argv[i + 1];
        }
    }
    const auto data =
        std::filesystem::temp_directory_path() / ("beadloom_bench_" + std::to_string(::getpid()));
    // A folder left under the same process id would otherwise carry old progress into this run.
    std::filesystem::remove_all(data);
    const std::string cmd = std::string("\"") + BEADLOOM_BINARY +
                            "\" --headless --autoplay --fixed-dt 0.0166666667" + " --levels " + levels +
                            " --seed " + seed + " --seconds 3600 --data-dir \"" + data.string() +
                            "\" --report - 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
        std::fprintf(stderr, "could not run %s\n", BEADLOOM_BINARY);
        return 1;
    }
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) {
        out.append(buf.data(), n);
    }
    // pclose waits for the child, so the folder goes only after it has exited. The status is in
    // wait format: on Linux, exit code 1 shows as 256.
    const int status = pclose(p);
    std::filesystem::remove_all(data);
    if (status != 0) {
        std::fprintf(stderr, "the run failed (status %d)\n", status);
        return 1;
    }
    try {
        const auto j = nlohmann::json::parse(out);
        const double sim = j["sim_seconds"].get<double>();
        const double wall = j["wall_seconds"].get<double>();
        // For example, 180 simulated seconds in 1.5 wall seconds give 120; a zero wall time gives
        // 0.
        const double ratio = wall > 0 ? sim / wall : 0.0;
        std::printf("levels won          %d of %s\n", j["levels_won"].get<int>(), levels.c_str());
        std::printf("simulated / wall    %.1f s / %.2f s = %.0fx real time   (target: >= 100x)\n", sim, wall,
                    ratio);
        std::printf("peak memory         %.1f MB                             (target: <= 150 MB)\n",
                    j["peak_rss_mb"].get<double>());
        std::printf("frame cpu p50 / p99 %.3f / %.3f ms\n", j["frame_cpu_ms_p50"].get<double>(),
                    j["frame_cpu_ms_p99"].get<double>());
        std::printf("physics p50 / p99   %.3f / %.3f ms\n", j["physics_ms_p50"].get<double>(),
                    j["physics_ms_p99"].get<double>());
        std::printf("warnings / errors   %d / %d\n", j["warnings"].get<int>(), j["errors"].get<int>());
        // These three counts print as 0 when the report lacks their keys.
        std::printf("coins / claims      %d / %d (rewarded %d)\n", j.value("coins", 0), j.value("claims", 0),
                    j.value("rewarded_claims", 0));
    } catch (const nlohmann::json::exception& e) {
        std::fprintf(stderr, "the run's report is not what was expected: %s\n", e.what());
        return 1;
    }
    return 0;
}
