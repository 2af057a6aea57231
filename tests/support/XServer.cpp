/*
 * Starts Xvfb as a child process on an unused display number, waits for its socket and ends it
 * with the object. Ready stays false when no number is free or the socket does not appear within
 * about five seconds, so it is checked before Display is used.
 */
#include "support/XServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

bool OnPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

XServer::XServer() {
    // Starting from the process id spreads out programs running together: id 1234 gives 90 + 34,
    // display 124.
    for (int n = 90 + static_cast<int>(::getpid() % 60); n < 200; ++n) {
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
            _display = n;
            break;
        }
    }
    if (_display < 0) {
        return;
    }
    _pid = fork();
    if (_pid == 0) {
        const std::string d = ":" + std::to_string(_display);
        execlp("Xvfb", "Xvfb", d.c_str(), "-screen", "0", "720x1280x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only when exec fails; _exit skips the exit handlers copied from the parent.
        _exit(127);
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(_display);
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    _ready = std::filesystem::exists(socket);
}

XServer::~XServer() {
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }
}

} // namespace testing_support
