#pragma once

#include "engine/input/InputEvent.h"

#include <glm/vec2.hpp>

#include <vector>

namespace engine {

// Where the input system gets its events: the platform (SdlInputSource) or a script
// (ScriptedInputSource). Polled once per frame on the main thread.
class IInputSource {
public:
    virtual ~IInputSource() = default;
    // Appends the events that happened since the previous poll, oldest first.
    virtual void Poll(std::vector<InputEvent>& out) = 0;
    // The size of the window the positions refer to, in pixels.
    virtual glm::vec2 ScreenSize() const = 0;
};

} // namespace engine
