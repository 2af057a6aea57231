#pragma once

#include <cstdint>

namespace engine {

// One event from the platform (window system, mouse, touch screen, keyboard), in the order it
// arrived. Positions are in window pixels, origin at the top-left corner, y pointing down (the
// same pixels the renderer draws into: the window is not high-DPI scaled).
struct PlatformEvent {
    enum class Type {
        Quit,         // the window was closed or the system asked the program to end
        Resize,       // width/height hold the new drawable size
        MouseDown,    // button, x, y
        MouseUp,      // button, x, y
        MouseMotion,  // x, y, dx, dy
        FingerDown,   // fingerId, x, y
        FingerUp,     // fingerId, x, y
        FingerMotion, // fingerId, x, y, dx, dy
        KeyDown,      // key, repeat
        KeyUp,        // key
        MouseWheel,   // dx, dy: notches (dy > 0 away from the user, dx > 0 to the right)
    };

    Type type = Type::Quit;
    uint32_t timestampMs = 0; // milliseconds since the platform started
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    int button = 0; // 1 left, 2 middle, 3 right
    int64_t fingerId = 0;
    // True for mouse events the platform synthesised from a touch (a touch screen reports both a
    // finger and a mouse family; an input layer handles one of them).
    bool fromTouch = false;
    int32_t key = 0; // SDL_Keycode (SDLK_LEFT, SDLK_a, ...)
    bool repeat = false;
    int width = 0;
    int height = 0;
};

} // namespace engine
