#pragma once

#include <memory>
#include <string>

namespace engine {

// A GL ES 3.0 context that needs no display: EGL on Mesa's surfaceless platform (or, failing
// that, a 1x1 pbuffer of the default EGL display). It has no frame buffer of its own: Window
// draws into an OffscreenFramebuffer. Used when the SDL offscreen driver cannot give a context.
class EglOffscreenContext {
public:
    // Makes the context current. Null with `why` set when no way worked.
    static std::unique_ptr<EglOffscreenContext> Create(std::string& why);
    ~EglOffscreenContext();
    EglOffscreenContext(const EglOffscreenContext&) = delete;
    EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

    const std::string& Description() const { return _description; }

private:
    EglOffscreenContext() = default;
    bool TryDisplay(void* display, bool surfaceless, std::string& why);

    void* _display = nullptr;
    void* _context = nullptr;
    void* _pbuffer = nullptr;
    std::string _description;
};

} // namespace engine
