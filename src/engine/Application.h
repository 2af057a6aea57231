#pragma once

#include <string>

namespace engine {

// Asks the platform loop to end the run. Game code calls Quit when it cannot go on (content or
// settings that leave nothing to play); the runner checks QuitRequested after every frame and
// exits with ExitCode, printing the reason. The first request wins: a later one is ignored, so
// the first cause stays the one reported. Main thread only.
class Application {
public:
    // `exitCode` follows the runner's codes (0 success, 3 unusable content or settings).
    static void Quit(int exitCode, std::string reason);
    static bool QuitRequested() { return _quitRequested; }
    static int ExitCode() { return _exitCode; }
    static const std::string& QuitReason() { return _reason; }

    static void ResetForTests();

private:
    static inline bool _quitRequested = false;
    static inline int _exitCode = 0;
    static inline std::string _reason;
};

} // namespace engine
