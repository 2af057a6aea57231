#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace beadloom {

// The runner's command line (the game itself takes no options).
struct RunnerOptions {
    bool headless = false;  // no window, GL or audio device
    bool offscreen = false; // render without a display
    bool autoplay = false;  // the built-in player plays
    bool checkContent = false;
    bool printCollection = false;
    bool offline = false;          // network reachability answers unreachable
    double adFill = 1.0;           // the local ad network: chance that a video load succeeds
    double adLatency = 1.0;        // game seconds a video load takes
    bool adEarlyClose = false;     // the built-in player closes videos before their reward
    bool monkey = false;           // a seeded random player over the whole game, checking invariants
    bool devPanel = false;         // the development panel can be opened (F1, five taps on the version)
    std::optional<int> startLevel; // --level: start at this level of the table
    std::optional<int> levels;     // stop after this many levels won
    std::optional<double> seconds; // stop after this much game time
    std::optional<long> frames;    // stop after this many frames
    std::optional<double> fixedDt; // fixed frame time instead of the wall clock
    std::optional<unsigned long long> seed;
    std::optional<std::string> dataDir;
    std::optional<std::string> resources;
    std::optional<std::string> screenshot;        // written at exit
    std::optional<double> screenshotEverySeconds; // with screenshotDir
    std::optional<std::string> screenshotDir;
    std::optional<std::string> report; // a file, or "-" for standard output
    // --now: the wall clock the calendar sees starts at this instant.
    std::optional<std::chrono::system_clock::time_point> now;
    bool help = false;
};

struct ParseResult {
    RunnerOptions options;
    std::string error; // empty when the command line is valid
};

ParseResult ParseRunnerOptions(const std::vector<std::string>& args);
const char* RunnerUsage();

} // namespace beadloom
