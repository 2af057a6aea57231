#pragma once

#include "engine/input/IInputSource.h"

#include <deque>
#include <vector>

namespace engine {

// Input from a script, for tests and the built-in player. The script is a queue of frames, each
// a list of events; every poll takes the next frame. Steps are written into the current frame
// of the script (the next one polled) until NextFrame() moves on:
//
//   input.Press({100, 200}).NextFrame().MoveTo({150, 200}).NextFrame().Release();
//
// SetPointer / SetKey state what should hold in the next frame and add whatever events get
// there. The script tracks its own pointer (where it will be once all queued steps have run).
class ScriptedInputSource final : public IInputSource {
public:
    explicit ScriptedInputSource(glm::vec2 screenSize = {1080.0f, 1920.0f});

    void Poll(std::vector<InputEvent>& out) override;
    glm::vec2 ScreenSize() const override { return _screenSize; }
    void SetScreenSize(glm::vec2 size) { _screenSize = size; }

    ScriptedInputSource& Press(glm::vec2 position, bool touch = true);
    ScriptedInputSource& MoveTo(glm::vec2 position);
    ScriptedInputSource& Release();
    // Press and release within one frame.
    ScriptedInputSource& Tap(glm::vec2 position, bool touch = true);
    // Press at `from`, move in even steps over `frames` frames, release at `to` (after the last
    // frame the script continues in the frame of the release).
    ScriptedInputSource& Drag(glm::vec2 from, glm::vec2 to, int frames, bool touch = true);
    // Turns the mouse wheel by `notches` (y > 0 away from the user) where the pointer is.
    ScriptedInputSource& Scroll(glm::vec2 notches);
    ScriptedInputSource& KeyDown(KeyCode key);
    ScriptedInputSource& KeyUp(KeyCode key);
    ScriptedInputSource& KeyPress(KeyCode key) { return KeyDown(key).KeyUp(key); }
    ScriptedInputSource& NextFrame(int frames = 1);

    // The pointer at `position`, held or not, from the next polled frame on.
    void SetPointer(glm::vec2 position, bool held, bool touch = true);
    void SetKey(KeyCode key, bool held);

    bool PointerHeld() const { return _held; }
    glm::vec2 PointerPosition() const { return _position; }
    // Frames of script not yet polled (0: the script has run out).
    size_t PendingFrames() const { return _frames.size(); }
    void Clear();

private:
    std::vector<InputEvent>& WriteFrame();

    glm::vec2 _screenSize;
    std::deque<std::vector<InputEvent>> _frames;
    size_t _writeIndex = 0;
    glm::vec2 _position{0.0f};
    bool _held = false;
    std::vector<KeyCode> _keysHeld;
};

} // namespace engine
