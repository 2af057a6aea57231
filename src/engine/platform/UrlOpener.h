#pragma once

#include "engine/platform/IUrlOpener.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Opens a URL in the system browser (SDL_OpenURL by default). Only http and https URLs are
// opened: anything else (another scheme, no host, spaces or control characters) is refused with
// a warning naming it, since URLs come from settings and data. Main thread only.
class UrlOpener {
public:
    // False when the URL was refused or the platform could not open it (a warning says which).
    static bool Open(const std::string& url);
    // True for "http://host..." and "https://host..." (scheme in any case) without spaces or
    // control characters.
    static bool IsAllowed(std::string_view url);

    // Replaces the platform backend (tests put a RecordingUrlOpener here); null restores SDL's.
    static void SetBackend(std::shared_ptr<IUrlOpener> backend);
    static void ResetForTests();
};

} // namespace engine
