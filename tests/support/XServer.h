#pragma once

#include <string>
#include <sys/types.h>

namespace testing_support {

// Whether a program can be found on PATH (Xvfb, xdotool).
bool OnPath(const char* program);

// An Xvfb server (720x1280x24) on a free display for the lifetime of the object.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Ready() const { return _ready; }
    std::string Display() const { return ":" + std::to_string(_display); }

private:
    int _display = -1;
    pid_t _pid = -1;
    bool _ready = false;
};

} // namespace testing_support
