/*
 * Turns queued input events into the per-frame state that Input exposes. SampleInput clears the
 * one-frame flags, polls the source into the pending list, applies events in order and leaves the
 * rest for the next frame.
 */
#include "engine/input/InputSystem.h"

#include "engine/input/Input.h"

namespace engine {

InputSystem::InputSystem(std::unique_ptr<IInputSource> source) : _source(std::move(source)) {}

void InputSystem::SetSource(std::unique_ptr<IInputSource> source) {
    _source = std::move(source);
    // Events held back from the old source must not be applied as if they came from the new one.
    _pending.clear();
}

void InputSystem::SampleInput() {
    Input::State& s = Input::S();
    // Cleared before the source test, so a press or release lasts one frame even when the source
    // has gone.
    s.down = false;
    s.up = false;
    s.delta = glm::vec2(0.0f);
    s.scroll = glm::vec2(0.0f);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    if (!_source) {
        return;
    }
    // Poll appends, so events held back from the last frame stay ahead of the new ones.
    _source->Poll(_pending);
    s.screenSize = _source->ScreenSize();

    const glm::vec2 before = s.position;
    // Apply events in order; a release of something pressed in this very frame waits for the
    // next frame, together with everything after it, so the order of events is kept.
    size_t used = 0;
    for (; used < _pending.size(); ++used) {
        const InputEvent& e = _pending[used];
        bool defer = false;
        switch (e.type) {
        case InputEvent::Type::PointerDown:
            s.position = e.position;
            // A press while already held moves the pointer but doesn't count as a new press.
            if (!s.held) {
                s.held = true;
                s.down = true;
                s.touch = e.touch;
            }
            break;
        case InputEvent::Type::PointerMove: s.position = e.position; break;
        case InputEvent::Type::Scroll: s.scroll += e.scroll; break;
        case InputEvent::Type::PointerUp:
            // For a tap in one frame, the press sets down and the release stops here. The next
            // call clears down, so the same release then passes and sets up.
            if (s.held && s.down) {
                defer = true;
                break;
            }
            s.position = e.position;
            if (s.held) {
                s.held = false;
                s.up = true;
            }
            break;
        case InputEvent::Type::KeyDown:
        case InputEvent::Type::KeyUp: {
            // The key indexes the state arrays below, so None and out-of-range values are dropped.
            if (e.key <= KeyCode::None || e.key >= KeyCode::Count) {
                break;
            }
            const size_t k = static_cast<size_t>(e.key);
            if (e.type == InputEvent::Type::KeyDown) {
                if (!s.keyHeld[k]) {
                    s.keyHeld[k] = true;
                    s.keyDown[k] = true;
                }
            } else if (s.keyHeld[k] && s.keyDown[k]) {
                defer = true;
            } else if (s.keyHeld[k]) {
                s.keyHeld[k] = false;
                s.keyUp[k] = true;
            }
            break;
        }
        }
        if (defer) {
            break;
        }
    }
    // On a deferral `used` still points at the deferred event, so only the applied ones are
    // removed and it comes first next time.
    _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(used));
    // Net motion only: moves from x 10 to 15 and back to 12 give 2.
    s.delta = s.position - before;
}

} // namespace engine
