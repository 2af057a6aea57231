#pragma once

#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenTrack.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

// One tween's settings and play state, owned by the TweenManager (game code holds TweenHandles).
// Its timeline: `delay` seconds of waiting, then `loops` passes of `duration` seconds. The
// playhead counts seconds after the delay across all passes; -1 before the tween started.
class Tween {
public:
    struct Event {
        float time = 0.0f;
        std::function<void()> fn;
    };
    struct Child {
        float start = 0.0f; // sequence seconds
        TweenHandle tween;
    };

    // The object the tween animates: once it is destroyed the tween stops (without OnComplete).
    Handle<Object> target;
    bool hasTarget = false;
    std::unique_ptr<TweenTrack> track; // none for sequences and pure delays
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::Linear;
    int loops = 1;
    LoopMode loopMode = LoopMode::Restart;
    bool unscaled = false;
    bool paused = false;
    std::function<void()> onStart;
    std::function<void()> onComplete;
    std::vector<Event> events;
    // Sequence: children, end time of the last appended child, start of the last placed one.
    bool isSequence = false;
    std::vector<Child> children;
    float sequenceEnd = 0.0f;
    float lastStart = 0.0f;

    // Play state.
    double waited = 0.0;    // seconds of delay already waited (double: timers accumulate exactly)
    double playhead = -1.0; // seconds after the delay, all passes; -1: not started
    bool inSequence = false;
    bool finished = false;
    bool killed = false;

    // Total seconds of all passes (infinity for endless loops).
    float TotalDuration() const;
    // Moves the playhead to `to` (seconds after the delay): starts the tween on the way, applies
    // the value, fires events passed over and completes it at the end. Returns false once the
    // tween is over (finished, killed, or its target died).
    bool Goto(double to);
    // Plays dt more seconds (the delay first).
    bool Advance(double dt);
    // Adds an event, keeping them in time order.
    void AddEvent(float time, std::function<void()> fn);

private:
    bool TargetAlive();
    void ApplyAt(double at, int pass);
    void FireEvents(double from, double to);

    int _passOffset = 0; // passes folded out of the playhead of an endless loop
    int _childPass = 0;  // the pass a sequence's children were last reset for
};

} // namespace engine
