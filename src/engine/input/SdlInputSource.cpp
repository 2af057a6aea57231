/*
 * Translates the window's platform events into the engine's input events. Poll runs each event of
 * the frame through Translate, which keeps one pointer by remembering in _family whether the mouse
 * or a finger holds it, and in _fingerId which finger. That state carries over between polls, so a
 * press and its release may arrive in different frames.
 */
#include "engine/input/SdlInputSource.h"

#include "engine/Screen.h"
#include "engine/platform/Window.h"

#include <SDL.h>

namespace engine {

namespace {

// Keys without a mapping become None, which Translate drops.
KeyCode KeyFromSdl(int32_t key) {
    switch (key) {
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_F1: return KeyCode::F1;
    default: return KeyCode::None;
    }
}

} // namespace

// The window is captured by reference, so it must outlive this source.
SdlInputSource::SdlInputSource(const Window& window)
    : SdlInputSource([&window]() -> const std::vector<PlatformEvent>& { return window.Events(); },
                     []() {
                         // The game's screen: the window's letterboxed portrait area.
                         return glm::vec2(static_cast<float>(Screen::Width()),
                                          static_cast<float>(Screen::Height()));
                     }) {}

SdlInputSource::SdlInputSource(std::function<const std::vector<PlatformEvent>&()> events,
                               std::function<glm::vec2()> screenSize)
    : _events(std::move(events)), _screenSize(std::move(screenSize)) {}

void SdlInputSource::Poll(std::vector<InputEvent>& out) {
    // Calling an empty std::function would throw, so a source without an event list reports
    // nothing.
    if (!_events) {
        return;
    }
    for (const PlatformEvent& e : _events()) {
        Translate(e, out);
    }
}

glm::vec2 SdlInputSource::ScreenSize() const {
    return _screenSize ? _screenSize() : glm::vec2(0.0f);
}

// Positions lose the letterbox offset: with OffsetX 420, a click at x 500 becomes 80. Events in
// the bars can therefore give positions outside the screen, such as -20 for x 400.
void SdlInputSource::Translate(const PlatformEvent& e, std::vector<InputEvent>& out) {
    using T = PlatformEvent::Type;
    // Window pixels to the game's screen (the window's letterboxed area; the same when unboxed).
    const glm::vec2 p(e.x - static_cast<float>(Screen::OffsetX()),
                      e.y - static_cast<float>(Screen::OffsetY()));
    switch (e.type) {
    case T::MouseDown:
        // Takes the pointer only when it is free, so a mouse press during a touch is dropped.
        if (!e.fromTouch && e.button == SDL_BUTTON_LEFT && _family == Family::None) {
            _family = Family::Mouse;
            out.push_back(InputEvent::PointerDown(p, false));
        }
        break;
    case T::MouseUp:
        // Only the family that took the pointer can release it, so the mouse release that belongs
        // to a dropped press is dropped as well.
        if (!e.fromTouch && e.button == SDL_BUTTON_LEFT && _family == Family::Mouse) {
            _family = Family::None;
            out.push_back(InputEvent::PointerUp(p));
        }
        break;
    case T::MouseMotion:
        // A hovering mouse moves the pointer too; a finger's pointer ignores the mouse.
        if (!e.fromTouch && _family != Family::Finger) {
            out.push_back(InputEvent::PointerMove(p));
        }
        break;
    case T::FingerDown:
        // Also false while another finger is down, which is how further fingers are ignored.
        if (_family == Family::None) {
            _family = Family::Finger;
            _fingerId = e.fingerId;
            out.push_back(InputEvent::PointerDown(p, true));
        }
        break;
    case T::FingerMotion:
        // Matching the id keeps a second finger from dragging the pointer.
        if (_family == Family::Finger && e.fingerId == _fingerId) {
            out.push_back(InputEvent::PointerMove(p));
        }
        break;
    case T::FingerUp:
        // Lifting another finger leaves the press in place. Once the tracked one lifts, the next
        // press of either family can take the pointer.
        if (_family == Family::Finger && e.fingerId == _fingerId) {
            _family = Family::None;
            out.push_back(InputEvent::PointerUp(p));
        }
        break;
    case T::KeyDown:
        // A held key sends repeated KeyDown events, and only the first is passed on.
        if (!e.repeat && KeyFromSdl(e.key) != KeyCode::None) {
            out.push_back(InputEvent::Key(KeyFromSdl(e.key), true));
        }
        break;
    case T::KeyUp:
        if (KeyFromSdl(e.key) != KeyCode::None) {
            out.push_back(InputEvent::Key(KeyFromSdl(e.key), false));
        }
        break;
    case T::MouseWheel:
        // Scrolling doesn't depend on _family, so the wheel works while a finger holds the
        // pointer.
        if (!e.fromTouch) {
            out.push_back(InputEvent::Scroll({e.dx, e.dy}));
        }
        break;
    case T::Quit:
    case T::Resize: break;
    }
}

} // namespace engine
