#pragma once

#include "engine/Component.h"
#include "engine/Random.h"

#include <glm/vec2.hpp>

#include <functional>

#include <optional>
#include <set>
#include <string>

namespace engine {
class ScriptedInputSource;
class Selectable;
} // namespace engine

namespace beadloom {

// A random player over the whole game (--monkey), for soak runs: whenever its input script has
// run out it writes the next gesture into the scripted input source, the same path a person's
// mouse or finger takes. Gestures: a tap on a control that shows on the screen (any screen, popup
// or panel: it picks among the interactable buttons and toggles of the moment, so every one is
// reached by chance), a tap anywhere, a drag between two random points (over the floor this moves
// the tube, so levels get played), a long press, a burst of fast clicks on one point, a key press,
// a jump of the calendar's wall clock (hours or days, forwards or back, as a player setting the
// phone's clock) and a pause. With a window to resize (resizeWindow set: a window on a display)
// some pauses become window resizes: very small (down to 1 x 1), portrait, landscape, square or
// huge, a very small or huge size only for a few frames before a usual portrait one; the game
// lays out again for each size. Its choices come from its own stream seeded from the run's seed,
// so a seed replays the same run.
class Monkey : public engine::Component {
public:
    engine::ScriptedInputSource* input = nullptr;
    engine::Random random; // seeded by the builder
    // Resizes the window to width x height pixels (both at least 1); empty: no resizes.
    std::function<void(int width, int height)> resizeWindow;

    // A random window size of one of the kinds above (the kind chosen first).
    glm::ivec2 RandomWindowSize();
    long Resizes() const { return _resizes; }
    long ClockJumps() const { return _clockJumps; }

    // Gestures written so far, and the names of the controls it has tapped (for tests and the log).
    long Gestures() const { return _gestures; }
    const std::set<std::string>& ControlsTapped() const { return _tapped; }

protected:
    void Update() override;
    void OnDestroy() override; // logs the controls tapped

private:
    glm::vec2 RandomPoint();
    // The centre of a random interactable control that shows on the screen, if any.
    std::optional<glm::vec2> RandomControl();
    std::set<std::string> _tapped;
    void NextGesture();
    void Resize(glm::ivec2 size);
    void JumpClock();

    long _gestures = 0;
    long _resizes = 0;
    long _clockJumps = 0;
    bool _backToUsualSize = false; // after a very small or huge size
};

} // namespace beadloom
