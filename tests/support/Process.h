#pragma once

#include <string>

namespace testing_support {

struct ProcessRun {
    int exitCode = -1; // -1 when the command did not start or did not exit normally
    std::string out;   // standard output
};

// Runs a shell command line and reads its standard output to the end.
ProcessRun RunCommand(const std::string& command);

} // namespace testing_support
