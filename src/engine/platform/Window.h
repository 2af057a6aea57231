#pragma once

#include "engine/platform/PlatformEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

class EglOffscreenContext;
class OffscreenFramebuffer;

struct WindowOptions {
    int width = 720;
    int height = 1280;
    std::string title = "Beadloom";
    bool resizable = true;
    bool vsync = true; // ignored offscreen: nothing to wait for

    // Render without a display. The frame goes into the SDL "offscreen" video driver's EGL
    // surface when it can give a GL ES 3 context, else into a framebuffer object of a
    // surfaceless (or pbuffer) EGL context. No events arrive offscreen besides RequestQuit.
    bool offscreen = false;
    enum class OffscreenBackend { Auto, SdlOffscreen, EglSurfaceless };
    OffscreenBackend offscreenBackend = OffscreenBackend::Auto;
};

// The platform window and its OpenGL ES 3.0 context (functions loaded through libepoxy), or its
// offscreen stand-in. Owns the context: GPU objects made while it lives become invalid when it
// is destroyed (see GpuContext). One per program in the game; tests make one per fixture.
//
// Main thread only. The usual frame: PumpEvents(), read Events(), render into Framebuffer() at
// DrawableWidth() x DrawableHeight(), SwapBuffers().
class Window {
public:
    // Opens the window and makes its context current. On failure returns null and, when given,
    // sets `error` to a message naming every way that was tried and why each failed (also logged
    // as an error).
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Replaces Events() with the events that arrived since the previous call.
    void PumpEvents();
    const std::vector<PlatformEvent>& Events() const { return _events; }

    // Set by a Quit event or RequestQuit; never cleared.
    bool QuitRequested() const { return _quitRequested; }
    void RequestQuit() { _quitRequested = true; }

    // The size of the surface the renderer draws into, in pixels.
    int DrawableWidth() const { return _width; }
    int DrawableHeight() const { return _height; }
    // Resizes the window (or the offscreen buffer); a Resize event follows for SDL windows.
    void SetSize(int width, int height);

    // The GL framebuffer a frame is drawn into: 0 for a window on a display, an FBO offscreen
    // (whose size follows SetSize).
    unsigned Framebuffer() const;
    // Shows the frame (a no-op offscreen). Read pixels back before calling this.
    void SwapBuffers();

    bool IsOffscreen() const { return _offscreen; }
    // False while the window is hidden or minimised (always true offscreen).
    bool IsVisible() const;
    // True when the swap waits for the display's refresh.
    bool VsyncEnabled() const;
    // How the context was made, e.g. "SDL window (x11)" or "EGL surfaceless (Mesa)".
    const std::string& BackendName() const { return _backendName; }
    // GL_VERSION and GL_RENDERER of the context.
    const std::string& GlDescription() const { return _glDescription; }
    // The SDL window, null for the EGL surfaceless backend.
    SDL_Window* SdlWindow() const { return _sdlWindow; }

private:
    Window() = default;
    bool TrySdl(const WindowOptions& options, bool offscreen, std::string& why);
    bool TryEgl(const WindowOptions& options, std::string& why);
    void DestroySdl();
    bool FinishSetUp(std::string& why);

    SDL_Window* _sdlWindow = nullptr;
    void* _sdlContext = nullptr;
    bool _sdlVideoInitialised = false;
    std::unique_ptr<EglOffscreenContext> _egl;
    std::unique_ptr<OffscreenFramebuffer> _framebuffer;
    uint64_t _gpuGeneration = 0;
    std::vector<PlatformEvent> _events;
    bool _quitRequested = false;
    bool _offscreen = false;
    int _width = 0;
    int _height = 0;
    std::string _backendName;
    std::string _glDescription;
};

} // namespace engine
