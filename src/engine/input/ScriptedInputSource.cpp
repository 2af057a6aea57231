/*
 * Plays back a queue of scripted frames as input events. The step methods append to the frame at
 * _writeIndex, and Poll hands out the front frame and drops it. The script also tracks the pointer
 * and held keys as they will be after the queued steps, which lets Release, SetPointer and SetKey
 * work out their events.
 */
#include "engine/input/ScriptedInputSource.h"

#include <algorithm>

namespace engine {

ScriptedInputSource::ScriptedInputSource(glm::vec2 screenSize) : _screenSize(screenSize) {}

// _writeIndex counts from the front of the queue. Missing frames up to it are added empty, so they
// pass as polls without events.
std::vector<InputEvent>& ScriptedInputSource::WriteFrame() {
    while (_frames.size() <= _writeIndex) {
        _frames.emplace_back();
    }
    return _frames[_writeIndex];
}

void ScriptedInputSource::Poll(std::vector<InputEvent>& out) {
    if (_frames.empty()) {
        return;
    }
    for (const InputEvent& e : _frames.front()) {
        out.push_back(e);
    }
    _frames.pop_front();
    // Dropping the front shifts the rest down by one, so the index follows to keep naming the same
    // frame. At 0 the frame being written was itself polled, and the next step starts a new one.
    if (_writeIndex > 0) {
        --_writeIndex;
    }
}

ScriptedInputSource& ScriptedInputSource::Press(glm::vec2 position, bool touch) {
    WriteFrame().push_back(InputEvent::PointerDown(position, touch));
    _position = position;
    _held = true;
    return *this;
}

ScriptedInputSource& ScriptedInputSource::MoveTo(glm::vec2 position) {
    WriteFrame().push_back(InputEvent::PointerMove(position));
    _position = position;
    return *this;
}

ScriptedInputSource& ScriptedInputSource::Release() {
    WriteFrame().push_back(InputEvent::PointerUp(_position));
    _held = false;
    return *this;
}

ScriptedInputSource& ScriptedInputSource::Tap(glm::vec2 position, bool touch) {
    return Press(position, touch).Release();
}

// From x 0 to 100 over 4 frames, the moves go to 25, 50, 75 and 100, one per frame, and the
// release shares the last frame. A count below 1 is taken as 1.
ScriptedInputSource& ScriptedInputSource::Drag(glm::vec2 from, glm::vec2 to, int frames, bool touch) {
    Press(from, touch);
    const int n = std::max(1, frames);
    for (int i = 1; i <= n; ++i) {
        NextFrame();
        MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)));
    }
    return Release();
}

ScriptedInputSource& ScriptedInputSource::Scroll(glm::vec2 notches) {
    WriteFrame().push_back(InputEvent::Scroll(notches));
    return *this;
}

ScriptedInputSource& ScriptedInputSource::KeyDown(KeyCode key) {
    WriteFrame().push_back(InputEvent::Key(key, true));
    // The event is queued even for a key already down, but the key is listed once.
    if (std::find(_keysHeld.begin(), _keysHeld.end(), key) == _keysHeld.end()) {
        _keysHeld.push_back(key);
    }
    return *this;
}

ScriptedInputSource& ScriptedInputSource::KeyUp(KeyCode key) {
    WriteFrame().push_back(InputEvent::Key(key, false));
    std::erase(_keysHeld, key);
    return *this;
}

ScriptedInputSource& ScriptedInputSource::NextFrame(int frames) {
    _writeIndex += static_cast<size_t>(std::max(0, frames));
    // Creates the frame at once, so trailing idle frames count in PendingFrames.
    WriteFrame();
    return *this;
}

void ScriptedInputSource::SetPointer(glm::vec2 position, bool held, bool touch) {
    if (held && !_held) {
        Press(position, touch);
    } else if (!held && _held) {
        // Release uses the tracked position, so the move has to come first for the pointer to be
        // let go at `position`.
        MoveTo(position);
        Release();
    } else if (position != _position) {
        MoveTo(position);
    }
}

// Compares with the tracked keys, so repeating the same state queues nothing.
void ScriptedInputSource::SetKey(KeyCode key, bool held) {
    const bool isHeld = std::find(_keysHeld.begin(), _keysHeld.end(), key) != _keysHeld.end();
    if (held && !isHeld) {
        KeyDown(key);
    } else if (!held && isHeld) {
        KeyUp(key);
    }
}

void ScriptedInputSource::Clear() {
    _frames.clear();
    _writeIndex = 0;
}

} // namespace engine
