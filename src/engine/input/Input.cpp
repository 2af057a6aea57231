/*
 * Answers the game's input queries from one shared State. InputSystem writes the sampled part of
 * it once per frame through S(), while the code here reads it and changes only the reference
 * resolution, the multi-touch flag or, for tests, the whole state.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

namespace {

size_t Index(KeyCode key) {
    return static_cast<size_t>(key);
}

// Must hold before Index is used on the key arrays: Count is their size, so it would index one
// past the end.
bool ValidKey(KeyCode key) {
    return key > KeyCode::None && key < KeyCode::Count;
}

} // namespace

Input::State& Input::S() {
    static State state;
    return state;
}

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && S().down;
}

bool Input::GetMouseButton(int button) {
    return button == 0 && S().held;
}

bool Input::GetMouseButtonUp(int button) {
    return button == 0 && S().up;
}

glm::vec2 Input::MousePosition() {
    return S().position;
}

glm::vec2 Input::PointerReferencePosition() {
    return S().position / ReferenceScale();
}

glm::vec2 Input::PointerDelta() {
    return S().delta;
}

glm::vec2 Input::MouseScrollDelta() {
    return S().scroll;
}

int Input::TouchCount() {
    // The touch flag keeps its value after a release, so held has to be tested too.
    return S().held && S().touch ? 1 : 0;
}

bool Input::GetKey(KeyCode key) {
    return ValidKey(key) && S().keyHeld[Index(key)];
}

bool Input::GetKeyDown(KeyCode key) {
    return ValidKey(key) && S().keyDown[Index(key)];
}

bool Input::GetKeyUp(KeyCode key) {
    return ValidKey(key) && S().keyUp[Index(key)];
}

glm::vec2 Input::ScreenSize() {
    return S().screenSize;
}

glm::vec2 Input::ReferenceResolution() {
    return S().referenceResolution;
}

void Input::SetReferenceResolution(glm::vec2 size) {
    // Both sides are divisors in ReferenceScale, so a size that isn't positive is ignored.
    if (size.x > 0.0f && size.y > 0.0f) {
        S().referenceResolution = size;
    }
}

// The smaller ratio makes the whole reference area fit: a 540 x 1920 window against 1080 x 1920
// gives min(0.5, 1) = 0.5. A window of zero size falls back to 1, which keeps
// PointerReferencePosition from dividing by zero.
float Input::ReferenceScale() {
    const State& s = S();
    const float scale =
        std::min(s.screenSize.x / s.referenceResolution.x, s.screenSize.y / s.referenceResolution.y);
    return scale > 0.0f ? scale : 1.0f;
}

bool Input::MultiTouchEnabled() {
    return S().multiTouch;
}

void Input::SetMultiTouchEnabled(bool enabled) {
    S().multiTouch = enabled;
}

void Input::ResetForTests() {
    S() = State{};
}

} // namespace engine
