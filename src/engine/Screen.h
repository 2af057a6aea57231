#pragma once

namespace engine {

// Size of the screen the game draws to, in pixels (the window's drawable size; 720 x 1280 when
// headless). Set by the runner before each frame; read by the camera, the UI and the input.
class Screen {
public:
    static int Width() { return _width; }
    static int Height() { return _height; }
    static void SetSize(int width, int height) {
        _width = width > 0 ? width : 1;
        _height = height > 0 ? height : 1;
    }

private:
    static inline int _width = 720;
    static inline int _height = 1280;
};

} // namespace engine
