#pragma once

#include <string>

namespace beadloom {

// Application-wide flags outside the level state. Main thread only.
class AppData {
public:
    AppData() = delete;

    // The preference key of the consent flag.
    static std::string GDPRAccepted;
    // Last known result of the connection check.
    static bool connectedToInternet;
};

} // namespace beadloom
