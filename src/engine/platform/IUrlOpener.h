#pragma once

#include <string>

namespace engine {

// Opens a URL outside the game (the system browser). UrlOpener checks the URL first; a backend
// only ever sees http and https URLs. Main thread only.
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // True when the platform accepted the request (not that a page loaded).
    virtual bool Open(const std::string& url) = 0;
};

} // namespace engine
