#pragma once

#include "engine/input/KeyCode.h"

#include <glm/vec2.hpp>

#include <array>

namespace engine {

class InputSystem;

// The player's input as of the current frame: one pointer (the mouse's primary button or the
// first finger, never both), the touch count and a few keys. Sampled once per frame by the
// InputSystem, before Update; constant for the rest of the frame. Main thread only.
//
// "Down" and "Up" are true only in the frame the change happened. A press and a release that
// arrive within one frame are spread over two frames (down in the first, up in the next), so a
// quick tap is never lost and every reader sees a press before its release.
//
// Positions are window pixels, origin at the top-left corner, y pointing down (as the camera's
// ScreenPointToRay and the UI expect). Reference units are the pixels of the reference
// resolution (1080 x 1920 unless set), fitted into the window with one uniform scale.
class Input {
public:
    // Button 0 is the pointer; other buttons are never pressed.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 MousePosition();
    static glm::vec2 PointerReferencePosition();
    // Pointer motion of this frame, in pixels (hovering counts for a mouse).
    static glm::vec2 PointerDelta();
    static float PointerDeltaX() { return PointerDelta().x; }
    // Mouse wheel turned during this frame, in notches: y > 0 away from the user, x > 0 right.
    static glm::vec2 MouseScrollDelta();
    // Fingers on the screen: 1 while the pointer is a finger and held, else 0.
    static int TouchCount();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    static glm::vec2 ScreenSize();
    static glm::vec2 ReferenceResolution();
    static void SetReferenceResolution(glm::vec2 size);
    // Window pixels per reference unit.
    static float ReferenceScale();

    // Whether the application wants more than one finger. The engine tracks one pointer either
    // way; the flag is kept for the game's start-up to switch off.
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // Nothing pressed, pointer at the origin, default reference resolution.
    static void ResetForTests();

private:
    friend class InputSystem;

    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    struct State {
        glm::vec2 position{0.0f};
        glm::vec2 delta{0.0f};
        glm::vec2 scroll{0.0f};
        bool held = false;
        bool down = false;
        bool up = false;
        bool touch = false;
        std::array<bool, kKeys> keyHeld{};
        std::array<bool, kKeys> keyDown{};
        std::array<bool, kKeys> keyUp{};
        glm::vec2 screenSize{1080.0f, 1920.0f};
        glm::vec2 referenceResolution{1080.0f, 1920.0f};
        bool multiTouch = true;
    };
    static State& S();
};

} // namespace engine
