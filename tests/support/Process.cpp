/*
 * Runs a command through popen, collects its output until the pipe ends, then takes the exit code
 * from the status pclose returns.
 */
#include "support/Process.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace testing_support {

ProcessRun RunCommand(const std::string& command) {
    ProcessRun r;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) {
        return r;
    }
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) {
        r.out.append(buf.data(), n);
    }
    const int status = pclose(p);
    // The shell itself starts, so a program it cannot find gives 127, not -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace testing_support
