#pragma once

#include "engine/input/IInputSource.h"
#include "engine/platform/PlatformEvent.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Window;

// Input from the platform's event queue (the window's events of the current frame).
//
// One pointer from one family of events at a time: a press of the primary mouse button or a
// first finger takes the pointer, and the other family is ignored until that press is released
// (a mouse with SDL_HINT_MOUSE_TOUCH_EVENTS on, or a touch screen that also synthesises mouse
// events, reports every press twice). Mouse events synthesised from touches are always ignored:
// fingers are read directly. Further fingers are ignored (no multi-touch). Key repeats are
// ignored. Positions are moved from window pixels into the game's screen (engine::Screen's
// letterboxed area, whose corner is OffsetX, OffsetY).
class SdlInputSource final : public IInputSource {
public:
    // Reads `window.Events()`: pump the window once per frame, before the frame runs.
    explicit SdlInputSource(const Window& window);
    // Any event list and size (tests, tools).
    SdlInputSource(std::function<const std::vector<PlatformEvent>&()> events,
                   std::function<glm::vec2()> screenSize);

    void Poll(std::vector<InputEvent>& out) override;
    glm::vec2 ScreenSize() const override;

    // Translates one event (Poll does this for each event of the frame).
    void Translate(const PlatformEvent& e, std::vector<InputEvent>& out);

private:
    enum class Family { None, Mouse, Finger };

    std::function<const std::vector<PlatformEvent>&()> _events;
    std::function<glm::vec2()> _screenSize;
    Family _family = Family::None;
    int64_t _fingerId = 0;
};

} // namespace engine
