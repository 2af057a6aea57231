/*
 * Opens web addresses through a replaceable backend. Open first puts the URL through IsAllowed,
 * and only then passes it on, creating the SDL backend if none is set.
 */
#include "engine/platform/UrlOpener.h"

#include "engine/Debug.h"

#include <SDL_error.h>
#include <SDL_misc.h>

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

class SdlUrlOpener : public IUrlOpener {
public:
    bool Open(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) != 0) {
            Debug::LogWarning("Could not open \"{}\" in the browser: {}", url, SDL_GetError());
            return false;
        }
        return true;
    }
};

std::shared_ptr<IUrlOpener>& Backend() {
    static std::shared_ptr<IUrlOpener> backend;
    return backend;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // The length test must come first, since std::equal reads as many characters of the text as
    // the prefix has.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Printable in a log line: control characters shown as \xNN.
std::string Printable(std::string_view text) {
    std::string out;
    // Caps the logged text at 200 bytes of input; a newline becomes \x0a and cannot split the log
    // line.
    for (const char c : text.substr(0, 200)) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? fmt::format("\\x{:02x}", u) : std::string(1, c);
    }
    return out;
}

} // namespace

bool UrlOpener::IsAllowed(std::string_view url) {
    size_t rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (url.size() == rest || url[rest] == '/') {
        return false; // no host
    }
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; the cast lets them pass.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool UrlOpener::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        Debug::LogWarning("Refused to open \"{}\": only http and https URLs are opened", Printable(url));
        return false;
    }
    std::shared_ptr<IUrlOpener>& backend = Backend();
    // Also true after SetBackend with a null pointer or ResetForTests, so the next permitted URL
    // brings back the SDL backend.
    if (!backend) {
        backend = std::make_shared<SdlUrlOpener>();
    }
    return backend->Open(url);
}

void UrlOpener::SetBackend(std::shared_ptr<IUrlOpener> backend) {
    Backend() = std::move(backend);
}

void UrlOpener::ResetForTests() {
    Backend().reset();
}

} // namespace engine
