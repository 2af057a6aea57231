#include "engine/platform/Window.h"

#include "engine/Debug.h"
#include "engine/platform/EglOffscreenContext.h"
#include "engine/platform/GpuContext.h"
#include "engine/platform/OffscreenFramebuffer.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <fmt/format.h>

namespace engine {

// `why` holds the reason of the latest attempt and `tried` gathers them, joined by "; ". If both
// offscreen ways fail under Auto, the message ends with "SDL offscreen driver: <reason>; <EGL
// reason>".
std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    std::unique_ptr<Window> window(new Window());
    std::string tried;
    std::string why;
    bool ok = false;
    if (!options.offscreen) {
        ok = window->TrySdl(options, false, why);
        if (!ok) {
            tried = "SDL window: " + why;
        }
    } else {
        using Backend = WindowOptions::OffscreenBackend;
        // Auto passes this test and the next one, so it tries SDL first and EGL only if SDL
        // failed. EglSurfaceless skips this attempt and SdlOffscreen skips the next.
        if (options.offscreenBackend != Backend::EglSurfaceless) {
            ok = window->TrySdl(options, true, why);
            if (!ok) {
                tried = "SDL offscreen driver: " + why;
            }
        }
        if (!ok && options.offscreenBackend != Backend::SdlOffscreen) {
            why.clear();
            ok = window->TryEgl(options, why);
            if (!ok) {
                tried += (tried.empty() ? "" : "; ") + why;
            }
        }
    }
    // Runs only with a context current. If it fails, no further backend is tried, and the
    // unique_ptr destroys the half-built window on return.
    if (ok && !window->FinishSetUp(why)) {
        tried += (tried.empty() ? "" : "; ") + why;
        ok = false;
    }
    if (!ok) {
        const std::string message = "No OpenGL ES 3.0 context could be created. Tried: " + tried;
        Debug::LogError(message);
        if (error != nullptr) {
            *error = message;
        }
        return nullptr;
    }
    return window;
}

// Each failure after SDL's video start calls DestroySdl(), so a following TryEgl() begins with no
// SDL window or context left in this object.
bool Window::TrySdl(const WindowOptions& options, bool offscreen, std::string& why) {
    if (offscreen) {
        // Overrides SDL_VIDEODRIVER for this initialisation only.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    const int initResult = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (offscreen) {
        // The hint is global to SDL, so it is dropped before the result is even checked; otherwise
        // a later window meant for a display would also get the offscreen driver.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (initResult != 0) {
        why = fmt::format("SDL_Init(video) failed: {}", SDL_GetError());
        return false;
    }
    // SDL counts subsystem starts, so this flag records that exactly one SDL_QuitSubSystem() is
    // owed by this object.
    _sdlVideoInitialised = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver != nullptr ? driver : "?";
    // If something else had already started video, SDL only raises its count and ignores the hint.
    // The driver's name is the one way to notice that here.
    if (offscreen && driverName != "offscreen") {
        why = fmt::format("video already initialised with the \"{}\" driver", driverName);
        DestroySdl();
        return false;
    }

    // These attributes are global and are read when the window and context are created, so they
    // are reset first and set before SDL_CreateWindow().
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE,
                        8); // RGBA8 like the renderer's multisampled buffer, so it resolves in one blit
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (offscreen) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    _sdlWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (_sdlWindow == nullptr) {
        why = fmt::format("SDL_CreateWindow ({} driver) failed: {}", driverName, SDL_GetError());
        DestroySdl();
        return false;
    }
    _sdlContext = SDL_GL_CreateContext(_sdlWindow);
    if (_sdlContext == nullptr) {
        why = fmt::format("SDL_GL_CreateContext(ES 3.0, {} driver) failed: {}", driverName, SDL_GetError());
        DestroySdl();
        return false;
    }
    // A driver may hand back another kind of context than the one asked for. epoxy gives the
    // version as major * 10 + minor, so ES 3.0 is 30 and ES 2.0 (20) is refused. The query needs a
    // current context, which SDL_GL_CreateContext() has just provided.
    if (epoxy_is_desktop_gl() || epoxy_gl_version() < 30) {
        why = fmt::format("the {} driver gave \"{}\", not GL ES 3.0", driverName,
                          reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        DestroySdl();
        return false;
    }
    // Read back rather than taken from the options, since the window system may grant a different
    // size.
    SDL_GL_GetDrawableSize(_sdlWindow, &_width, &_height);
    // Without a display SDL may fall back to its offscreen driver even when a window was asked for.
    _offscreen = offscreen || driverName == "offscreen";
    SDL_GL_SetSwapInterval(options.vsync && !_offscreen ? 1 : 0);
    _backendName = _offscreen ? "SDL offscreen (EGL)" : fmt::format("SDL window ({})", driverName);
    return true;
}

bool Window::IsVisible() const {
    if (_offscreen || _sdlWindow == nullptr) {
        return true;
    }
    return (SDL_GetWindowFlags(_sdlWindow) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

// Asks SDL for the interval in force instead of trusting the option, because a driver can refuse
// it. An adaptive interval of -1 counts as enabled too.
bool Window::VsyncEnabled() const {
    return !_offscreen && _sdlContext != nullptr && SDL_GL_GetSwapInterval() != 0;
}

// There is no window to measure here, so the requested size is taken as it is and FinishSetUp()
// allocates a framebuffer of that size.
bool Window::TryEgl(const WindowOptions& options, std::string& why) {
    _egl = EglOffscreenContext::Create(why);
    if (!_egl) {
        return false;
    }
    _width = options.width;
    _height = options.height;
    _offscreen = true;
    _backendName = _egl->Description();
    return true;
}

// OnCreated() comes before the first GPU object is made; the generation it returns is handed back
// to OnDestroyed() in the destructor.
bool Window::FinishSetUp(std::string& why) {
    _gpuGeneration = GpuContext::OnCreated();
    if (_offscreen) {
        // Offscreen frames go into a buffer of our own: SDL's offscreen surface cannot be resized.
        _framebuffer = std::make_unique<OffscreenFramebuffer>();
        if (!_framebuffer->Allocate(_width, _height)) {
            why = fmt::format("{}: no complete {}x{} framebuffer object", _backendName, _width, _height);
            return false;
        }
        _backendName += " + FBO";
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    _glDescription =
        fmt::format("{} / {}", version != nullptr ? version : "?", renderer != nullptr ? renderer : "?");
    Debug::Log("Window {}x{} via {}: {}", _width, _height, _backendName, _glDescription);
    return true;
}

// Undoes TrySdl() in reverse order. Every step is guarded and clears its own field, so this works
// after a partial setup and does nothing when the destructor calls it a second time.
void Window::DestroySdl() {
    if (_sdlContext != nullptr) {
        SDL_GL_MakeCurrent(_sdlWindow, nullptr);
        SDL_GL_DeleteContext(_sdlContext);
        _sdlContext = nullptr;
    }
    if (_sdlWindow != nullptr) {
        SDL_DestroyWindow(_sdlWindow);
        _sdlWindow = nullptr;
    }
    if (_sdlVideoInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _sdlVideoInitialised = false;
    }
}

Window::~Window() {
    _framebuffer.reset(); // while its context is still current
    GpuContext::OnDestroyed(_gpuGeneration);
    _egl.reset();
    DestroySdl();
}

// In the switch, `break` leads to the push_back below while `continue` goes on to the next SDL
// event and drops this one. Without an SDL window the list is just emptied.
void Window::PumpEvents() {
    _events.clear();
    if (_sdlWindow == nullptr) {
        return;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        PlatformEvent p;
        p.timestampMs = e.common.timestamp;
        switch (e.type) {
        case SDL_QUIT:
            p.type = PlatformEvent::Type::Quit;
            // Closing the last window makes SDL send both a close event and SDL_QUIT, so one pump
            // can yield two Quit events.
            _quitRequested = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                p.type = PlatformEvent::Type::Quit;
                _quitRequested = true;
                break;
            }
            // SIZE_CHANGED comes for resizes by the user and by SetSize() alike; other window
            // events are dropped here.
            if (e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) {
                continue;
            }
            // Updated while pumping, so finger events later in the same queue are scaled by the
            // new size.
            SDL_GL_GetDrawableSize(_sdlWindow, &_width, &_height);
            p.type = PlatformEvent::Type::Resize;
            p.width = _width;
            p.height = _height;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            p.type =
                e.type == SDL_MOUSEBUTTONDOWN ? PlatformEvent::Type::MouseDown : PlatformEvent::Type::MouseUp;
            p.x = static_cast<float>(e.button.x);
            p.y = static_cast<float>(e.button.y);
            p.button = e.button.button;
            // SDL also makes mouse events out of touches. This mark lets a reader that handles the
            // Finger events ignore the duplicates.
            p.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_MOUSEMOTION:
            p.type = PlatformEvent::Type::MouseMotion;
            p.x = static_cast<float>(e.motion.x);
            p.y = static_cast<float>(e.motion.y);
            p.dx = static_cast<float>(e.motion.xrel);
            p.dy = static_cast<float>(e.motion.yrel);
            p.fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            // SDL reports fingers in 0..1 of the window; the rest of the game works in pixels.
            p.type = e.type == SDL_FINGERDOWN ? PlatformEvent::Type::FingerDown
                     : e.type == SDL_FINGERUP ? PlatformEvent::Type::FingerUp
                                              : PlatformEvent::Type::FingerMotion;
            // With a 720 pixel wide drawable, a finger at x = 0.5 is reported at 360.
            p.fingerId = static_cast<int64_t>(e.tfinger.fingerId);
            p.x = e.tfinger.x * static_cast<float>(_width);
            p.y = e.tfinger.y * static_cast<float>(_height);
            p.dx = e.tfinger.dx * static_cast<float>(_width);
            p.dy = e.tfinger.dy * static_cast<float>(_height);
            break;
        case SDL_MOUSEWHEEL: {
            p.type = PlatformEvent::Type::MouseWheel;
            // With flipped ("natural") scrolling SDL reports the opposite sign, so a y of 1
            // becomes -1 here and the direction means the same on every system.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            p.dx = static_cast<float>(e.wheel.x) * flip;
            p.dy = static_cast<float>(e.wheel.y) * flip;
            p.fromTouch = e.wheel.which == SDL_TOUCH_MOUSEID;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            p.type = e.type == SDL_KEYDOWN ? PlatformEvent::Type::KeyDown : PlatformEvent::Type::KeyUp;
            p.key = e.key.keysym.sym;
            p.repeat = e.key.repeat != 0;
            break;
        default: continue;
        }
        _events.push_back(p);
    }
}

void Window::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Debug::LogWarning("Window::SetSize: ignored a size of {}x{}", width, height);
        return;
    }
    // Tested before the SDL window, because SDL's offscreen driver has both and only the
    // framebuffer is to be resized.
    if (_framebuffer) {
        if (_framebuffer->Allocate(width, height)) {
            _width = width;
            _height = height;
        } else {
            Debug::LogWarning("Window::SetSize: no complete {}x{} framebuffer object", width, height);
            // The stored size was left alone, so allocating it again brings the buffer back in
            // line with _width and _height.
            _framebuffer->Allocate(_width, _height);
        }
        return;
    }
    if (_sdlWindow != nullptr) {
        SDL_SetWindowSize(_sdlWindow, width, height);
        // Gives callers the new size at once; if the window system settles on another one, the
        // resize event in PumpEvents() corrects it.
        SDL_GL_GetDrawableSize(_sdlWindow, &_width, &_height);
    }
}

unsigned Window::Framebuffer() const {
    return _framebuffer ? _framebuffer->Id() : 0u;
}

void Window::SwapBuffers() {
    if (_sdlWindow != nullptr) {
        SDL_GL_SwapWindow(_sdlWindow);
    }
}

} // namespace engine
