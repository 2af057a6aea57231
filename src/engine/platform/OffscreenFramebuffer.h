#pragma once

namespace engine {

// The frame buffer of an offscreen window: a framebuffer object with an RGBA8 colour and a
// 24-bit depth (plus stencil) buffer, resizable at will. Needs its context current while it lives.
class OffscreenFramebuffer {
public:
    OffscreenFramebuffer() = default;
    ~OffscreenFramebuffer();
    OffscreenFramebuffer(const OffscreenFramebuffer&) = delete;
    OffscreenFramebuffer& operator=(const OffscreenFramebuffer&) = delete;

    // (Re)allocates the storage; the contents are lost. False when the buffer is incomplete.
    bool Allocate(int width, int height);
    unsigned Id() const { return _fbo; }

private:
    unsigned _fbo = 0;
    unsigned _colour = 0;
    unsigned _depth = 0;
};

} // namespace engine
