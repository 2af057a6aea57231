#pragma once

#include <memory>
#include <string>

namespace engine {

// A GL ES 3.0 context that needs no display: EGL on Mesa's surfaceless platform (or, failing
// that, a pbuffer of the default EGL display), drawing into a framebuffer object with an RGBA8
// colour and a 24-bit depth buffer. Used by Window when the SDL offscreen driver cannot give a
// context.
class EglOffscreenContext {
public:
    // Makes the context current. Null with `why` set when no way worked.
    static std::unique_ptr<EglOffscreenContext> Create(int width, int height, std::string& why);
    ~EglOffscreenContext();
    EglOffscreenContext(const EglOffscreenContext&) = delete;
    EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

    // Reallocates the framebuffer's storage; its contents are lost.
    bool Resize(int width, int height);
    unsigned Framebuffer() const { return _fbo; }
    const std::string& Description() const { return _description; }

private:
    EglOffscreenContext() = default;
    bool TryDisplay(void* display, bool surfaceless, std::string& why);
    bool AllocateStorage(int width, int height);

    void* _display = nullptr;
    void* _context = nullptr;
    void* _pbuffer = nullptr;
    unsigned _fbo = 0;
    unsigned _colour = 0;
    unsigned _depth = 0;
    std::string _description;
};

} // namespace engine
