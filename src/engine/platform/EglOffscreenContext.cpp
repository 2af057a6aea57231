/*
 * Builds an OpenGL ES context with no window and makes it current on the calling thread. Create
 * tries up to two displays in turn and hands each to TryDisplay, which goes from initialising the
 * display through config, context and optional pbuffer to a version check on the live context. A
 * failed attempt undoes its own steps and stores nothing, so a null _context means the object owns
 * no EGL handles. Create relies on that to decide on the fallback, and the destructor to decide
 * whether there is anything to release.
 */
#include "engine/platform/EglOffscreenContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <fmt/format.h>

namespace engine {

namespace {

// eglGetError also resets the stored error, so this is called once per failure and before any
// clean-up call, which would replace the code with its own result.
std::string EglErrorName() {
    const EGLint e = eglGetError();
    switch (e) {
    case EGL_SUCCESS: return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    default: return fmt::format("EGL error 0x{:x}", e);
    }
}

} // namespace

std::unique_ptr<EglOffscreenContext> EglOffscreenContext::Create(std::string& why) {
    std::unique_ptr<EglOffscreenContext> ctx(new EglOffscreenContext());
    // Collects the reason for each failed way. It reaches the caller only when both fail; if the
    // pbuffer works after the surfaceless platform did not, `why` stays untouched.
    std::string attempts;

    // Client extensions are queried on EGL_NO_DISPLAY; without EGL at all this fails cleanly.
    const bool hasPlatformBase = epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base");
    const bool hasSurfaceless = epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless");
    if (hasPlatformBase && hasSurfaceless) {
        EGLDisplay display =
            eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        std::string reason;
        if (display != EGL_NO_DISPLAY && ctx->TryDisplay(display, true, reason)) {
            ctx->_description = "EGL surfaceless (Mesa)";
        } else {
            attempts += fmt::format("EGL surfaceless platform: {}; ",
                                    display == EGL_NO_DISPLAY ? "no display" : reason);
        }
    } else {
        attempts += "EGL surfaceless platform: EGL_MESA_platform_surfaceless not offered; ";
    }

    // Still null both when the extensions are absent and when the surfaceless attempt failed part
    // way, so either case falls through to the default display.
    if (ctx->_context == nullptr) {
        EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        std::string reason;
        if (display != EGL_NO_DISPLAY && ctx->TryDisplay(display, false, reason)) {
            ctx->_description = "EGL default display pbuffer";
        } else {
            attempts += fmt::format("EGL default display pbuffer: {}",
                                    display == EGL_NO_DISPLAY ? "no display" : reason);
            why = attempts;
            return nullptr;
        }
    }
    return ctx;
}

// Each failure path releases what was acquired so far in reverse order and fills `why` first,
// while the EGL error is still the one that matters.
bool EglOffscreenContext::TryDisplay(void* display, bool surfaceless, std::string& why) {
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        why = "eglInitialize failed (" + EglErrorName() + ")";
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        why = "eglBindAPI(GL ES) failed (" + EglErrorName() + ")";
        eglTerminate(display);
        return false;
    }
    // A mask of 0 accepts configs of any surface type. Leaving the attribute out would not do the
    // same, since EGL then defaults to requiring window support.
    const EGLint surfaceType = surfaceless ? 0 : EGL_PBUFFER_BIT;
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    surfaceType,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES3_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed and still match nothing, hence the separate test of the count;
    // the reason then reads EGL_SUCCESS.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count == 0) {
        why = "no GL ES 3 config (" + EglErrorName() + ")";
        eglTerminate(display);
        return false;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        why = "eglCreateContext(ES 3.0) failed (" + EglErrorName() + ")";
        eglTerminate(display);
        return false;
    }
    // Stays EGL_NO_SURFACE on the surfaceless path, and the clean-up below uses that to tell
    // whether there is a surface to destroy.
    EGLSurface pbuffer = EGL_NO_SURFACE;
    if (!surfaceless) {
        const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        pbuffer = eglCreatePbufferSurface(display, config, pbufferAttribs);
        if (pbuffer == EGL_NO_SURFACE) {
            why = "eglCreatePbufferSurface failed (" + EglErrorName() + ")";
            eglDestroyContext(display, context);
            eglTerminate(display);
            return false;
        }
    }
    if (!eglMakeCurrent(display, pbuffer, pbuffer, context)) {
        why = "eglMakeCurrent failed (" + EglErrorName() + ")";
        if (pbuffer != EGL_NO_SURFACE) {
            eglDestroySurface(display, pbuffer);
        }
        eglDestroyContext(display, context);
        eglTerminate(display);
        return false;
    }
    // epoxy reports the version as ten times the major plus the minor, so 3.0 is 30 and 3.2 is 32.
    // The query needs a current context, so it can only come after eglMakeCurrent.
    if (epoxy_is_desktop_gl() || epoxy_gl_version() < 30) {
        why = fmt::format("context is not GL ES 3.0 or later (got {})",
                          reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        // Unbinding comes first because EGL defers destroying a context or surface for as long as
        // it is current.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (pbuffer != EGL_NO_SURFACE) {
            eglDestroySurface(display, pbuffer);
        }
        eglDestroyContext(display, context);
        eglTerminate(display);
        return false;
    }
    // From here the object owns the handles and the destructor releases them.
    _display = display;
    _context = context;
    _pbuffer = pbuffer;
    return true;
}

EglOffscreenContext::~EglOffscreenContext() {
    if (_context == nullptr) {
        return;
    }
    // Same order as the failure paths: unbind, then surface, context and display.
    eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (_pbuffer != nullptr) {
        eglDestroySurface(_display, _pbuffer);
    }
    eglDestroyContext(_display, _context);
    eglTerminate(_display);
}

} // namespace engine
