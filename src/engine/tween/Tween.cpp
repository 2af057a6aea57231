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

bool Tween::Advance(float dt) {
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
        dt = waited - delay;
        waited = delay;
    }
    return Goto(std::max(playhead, 0.0f) + dt);
}

bool Tween::Goto(float to) {
    if (finished || !TargetAlive()) {
        return false;
    }
    if (to < 0.0f && playhead < 0.0f) {
        return true;
    }
    float from = playhead;
    if (playhead < 0.0f) {
        playhead = 0.0f;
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
    const float total = TotalDuration();
    to = std::clamp(to, 0.0f, total);

    if (duration <= 0.0f) {
        ApplyAt(0.0f, 0);
        FireEvents(-1.0f, 0.0f, 0);
    } else {
        const int lastPass = loops < 0 ? std::numeric_limits<int>::max() : std::max(1, loops) - 1;
        const int passTo = std::min(lastPass, static_cast<int>(std::floor(to / duration)));
        const int passFrom = from < 0.0f ? 0 : std::min(lastPass, static_cast<int>(std::floor(from / duration)));
        ApplyAt(to, passTo);
        if (!TargetAlive()) {
            return false;
        }
        // Forward only: events of every pass the playhead crossed, in order.
        for (int pass = passFrom; pass <= passTo && to > from; ++pass) {
            const float passStart = static_cast<float>(pass) * duration;
            const float lo = pass == passFrom && from >= 0.0f ? from - passStart : -1.0f;
            FireEvents(lo, to - passStart, pass);
            if (killed) {
                return false;
            }
        }
        // Endless loops keep the playhead small so float seconds stay exact.
        if (loops < 0 && to >= duration) {
            to -= std::floor(to / duration) * duration;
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

void Tween::FireEvents(float from, float to, int /*pass*/) {
    for (size_t i = 0; i < events.size(); ++i) {
        const float t = events[i].time;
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

void Tween::ApplyAt(float at, int pass) {
    float fraction = 1.0f;
    if (duration > 0.0f) {
        fraction = std::clamp((at - static_cast<float>(pass) * duration) / duration, 0.0f, 1.0f);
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
                t->playhead = std::min(t->playhead, 0.0f);
            }
        }
    }
    const float local = eased * duration;
    for (Child& c : children) {
        Tween* t = c.tween.Get();
        if (t == nullptr || t->killed) {
            continue;
        }
        t->Goto(local - c.start - t->delay);
        if (killed) {
            return;
        }
    }
}

} // namespace engine
