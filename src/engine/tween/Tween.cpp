/*
 * Steps one tween along its timeline. Advance uses up the delay and hands the rest to Goto, which
 * starts the tween if needed, sets the value through ApplyAt, fires the events passed and ends the
 * tween. For a sequence, ApplyAt calls Goto on the children, so nested tweens take the same path.
 * Callbacks can kill the tween midway, hence the repeated tests.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

float Tween::TotalDuration() const {
    if (loops < 0) {
        return std::numeric_limits<float>::infinity();
    }
    return duration * static_cast<float>(std::max(1, loops));
}

bool Tween::TargetAlive() {
    if (hasTarget && !target.IsAlive()) {
        killed = true;
    }
    return !killed;
}

bool Tween::Advance(double dt) {
    if (finished || !TargetAlive()) {
        return false;
    }
    if (paused) {
        return true;
    }
    if (waited < delay) {
        waited += dt;
        if (waited < delay) {
            return true;
        }
        // The part of dt beyond the delay is played at once: delay 0.5, waited 0.25 and dt 0.5
        // send 0.25 to Goto.
        dt = waited - delay;
        waited = delay;
    }
    return Goto(std::max(playhead, 0.0) + dt);
}

bool Tween::Goto(double to) {
    if (finished || !TargetAlive()) {
        return false;
    }
    if (to < 0.0 && playhead < 0.0) {
        return true;
    }
    const double from = playhead;
    if (playhead < 0.0) {
        playhead = 0.0;
        if (track) {
            track->Begin();
        }
        if (onStart) {
            onStart();
        }
        if (!TargetAlive()) {
            return false;
        }
    }
    const double total = TotalDuration();
    to = std::clamp(to, 0.0, total);

    if (duration <= 0.0f) {
        ApplyAt(0.0, 0);
        FireEvents(-1.0, 0.0);
    } else {
        // Capped so that the end belongs to the last pass: with duration 2 and 3 loops, to = 6
        // gives pass 2 at fraction 1.
        const int lastPass = loops < 0 ? std::numeric_limits<int>::max() : std::max(1, loops) - 1;
        const int passTo = std::min(lastPass, static_cast<int>(std::floor(to / duration)));
        const int passFrom =
            from < 0.0 ? 0 : std::min(lastPass, static_cast<int>(std::floor(from / duration)));
        ApplyAt(to, passTo);
        if (!TargetAlive()) {
            return false;
        }
        // Forward only: events of every pass the playhead crossed, in order.
        for (int pass = passFrom; pass <= passTo && to > from; ++pass) {
            const double passStart = static_cast<double>(pass) * duration;
            // Going from 1.5 to 4.5 with duration 2 fires pass 0 after 1.5, all of pass 1, and
            // pass 2 up to 0.5; -1 lets events at 0 fire.
            const double lo = pass == passFrom && from >= 0.0 ? from - passStart : -1.0;
            FireEvents(lo, to - passStart);
            if (killed) {
                return false;
            }
        }
        // Endless loops keep the playhead small so float seconds stay exact.
        if (loops < 0 && to >= duration) {
            to -= std::floor(to / duration) * static_cast<double>(duration);
            // Folding 5 with duration 2 leaves 1 and adds 2 here, so Yoyo still knows odd passes
            // from even ones.
            _passOffset += passTo;
        }
    }
    playhead = to;
    if (to >= total) {
        finished = true;
        if (onComplete) {
            onComplete();
        }
        return false;
    }
    return true;
}

void Tween::AddEvent(float time, std::function<void()> fn) {
    // Equal times go after the existing ones, so they fire in the order added.
    auto at = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const Event& e) { return t < e.time; });
    events.insert(at, {time, std::move(fn)});
}

void Tween::FireEvents(double from, double to) {
    for (size_t i = 0; i < events.size(); ++i) {
        const double t = events[i].time;
        if (t > from && t <= to) {
            // Copy: the callback may add events or end the tween.
            const std::function<void()> fn = events[i].fn;
            fn();
            if (killed) {
                return;
            }
        }
    }
}

void Tween::ApplyAt(double at, int pass) {
    float fraction = 1.0f;
    if (duration > 0.0f) {
        fraction =
            static_cast<float>(std::clamp((at - static_cast<double>(pass) * duration) / duration, 0.0, 1.0));
    }
    const int absolutePass = pass + _passOffset;
    if (loopMode == LoopMode::Yoyo && absolutePass % 2 == 1) {
        fraction = 1.0f - fraction;
    }
    const float eased = Easing::Evaluate(ease, fraction);
    if (track) {
        track->Apply(eased);
    }
    if (!isSequence) {
        return;
    }
    if (absolutePass != _childPass) {
        // A new pass replays the children from their start values (already captured).
        _childPass = absolutePass;
        for (Child& c : children) {
            if (Tween* t = c.tween.Get()) {
                t->finished = false;
                // An unstarted child keeps its -1 and still gets Begin; a started one goes back to
                // 0 without a second Begin.
                t->playhead = std::min(t->playhead, 0.0);
            }
        }
    }
    const float local = eased * duration;
    for (Child& c : children) {
        Tween* t = c.tween.Get();
        if (t == nullptr || t->killed) {
            continue;
        }
        // Goto ignores the child's own waited time and pause flag, so its delay is taken off here:
        // local 2, start 0.5 and delay 0.25 give 1.25. A negative result leaves an unstarted child
        // waiting.
        t->Goto(static_cast<double>(local) - c.start - t->delay);
        if (killed) {
            return;
        }
    }
}

} // namespace engine
