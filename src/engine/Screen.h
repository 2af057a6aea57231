#pragma once

namespace engine {

// Size of the screen the game draws to, in pixels. Set by the runner before each frame; read by
// the camera, the UI and the input.
//
// The game's screen is a portrait area of the window: SetWindowSize fits the largest area of
// the game's aspect (width / height, 9:16 unless set) into the window, centred, with bars on the
// two other sides (letterboxed or pillarboxed), so any window shape keeps the portrait layout.
// Width and Height are that area's size; OffsetX and OffsetY its top-left corner in the window
// (origin top-left, y down). SetSize makes the whole window the game's screen (headless runs,
// tests). 720 x 1280 when headless.
class Screen {
public:
    static int Width() { return _width; }
    static int Height() { return _height; }
    static int OffsetX() { return _offsetX; }
    static int OffsetY() { return _offsetY; }
    static int WindowWidth() { return _windowWidth; }
    static int WindowHeight() { return _windowHeight; }
    static float Aspect() { return _aspect; }

    static void SetSize(int width, int height) {
        _width = width > 0 ? width : 1;
        _height = height > 0 ? height : 1;
        _windowWidth = _width;
        _windowHeight = _height;
        _offsetX = 0;
        _offsetY = 0;
    }

    // The window's drawable size; the game's screen becomes its centred portrait area.
    static void SetWindowSize(int width, int height) {
        const int w = width > 0 ? width : 1;
        const int h = height > 0 ? height : 1;
        int areaW = w;
        int areaH = static_cast<int>(static_cast<float>(w) / _aspect + 0.5f);
        if (areaH > h) {
            areaH = h;
            areaW = static_cast<int>(static_cast<float>(h) * _aspect + 0.5f);
        }
        // Within a pixel of the window's own shape the whole window is used.
        if (w - areaW <= 1 && h - areaH <= 1) {
            areaW = w;
            areaH = h;
        }
        _width = areaW > 0 ? areaW : 1;
        _height = areaH > 0 ? areaH : 1;
        _windowWidth = w;
        _windowHeight = h;
        _offsetX = (w - _width) / 2;
        _offsetY = (h - _height) / 2;
    }

    // The game's aspect, width / height (> 0); takes effect at the next SetWindowSize.
    static void SetAspect(float aspect) {
        if (aspect > 0.0f) {
            _aspect = aspect;
        }
    }

private:
    static inline int _width = 720;
    static inline int _height = 1280;
    static inline int _offsetX = 0;
    static inline int _offsetY = 0;
    static inline int _windowWidth = 720;
    static inline int _windowHeight = 1280;
    static inline float _aspect = 9.0f / 16.0f;
};

} // namespace engine
