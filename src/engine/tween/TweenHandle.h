#pragma once

#include "engine/tween/Easing.h"

#include <cstdint>
#include <functional>

namespace engine {

class Tween;

// How a looping tween starts each pass after the first.
enum class LoopMode {
    Restart, // from the start value again
    Yoyo,    // backwards, then forwards, ...
};

// A reference to a running tween (made by Tweens). The tween lives in the TweenManager; the handle
// holds its slot and generation, so it is safe to keep after the tween finished or was killed:
// IsAlive() turns false and every setter does nothing. Setters return the handle for chaining:
//
//   Tweens::Move(transform, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete(fn);
//
// Settings are meant to be given right after creation (the tween first advances in the next
// frame's tween step). Main thread only.
class TweenHandle {
public:
    TweenHandle() = default;

    bool IsAlive() const;
    explicit operator bool() const { return IsAlive(); }
    bool IsPlaying() const;
    // Seconds of one pass (without delay and loops).
    float Duration() const;
    // Seconds played since the delay ended, counting every loop pass.
    float Elapsed() const;

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    // passes < 0: loop for ever; 1 (the default) plays once.
    TweenHandle& SetLoops(int passes, LoopMode mode = LoopMode::Restart);
    // Driven by unscaled frame time (ignores Time::TimeScale; runs while the game is paused).
    TweenHandle& SetUnscaled(bool unscaled = true);
    TweenHandle& OnStart(std::function<void()> fn);
    TweenHandle& OnComplete(std::function<void()> fn);
    // Calls `fn` once per pass when the pass reaches `seconds` (0..Duration(), measured from the
    // end of the delay); an event at 0 fires when the tween starts, one at Duration() before
    // OnComplete.
    TweenHandle& AddEvent(float seconds, std::function<void()> fn);

    void Pause();
    void Play();
    // Stops the tween where it is; OnComplete is not called.
    void Kill();
    // Jumps to the end: the final value, remaining events, OnComplete (infinite loops: the end
    // of the current pass). Then the tween is gone.
    void Complete();

    // Sequences only (Tweens::Sequence): the tween given is taken over by the sequence (it stops
    // running on its own; its handle stays valid for settings). Times in sequence seconds.
    TweenHandle& Append(TweenHandle tween);
    TweenHandle& Join(TweenHandle tween); // at the start of the last appended or joined tween
    TweenHandle& Insert(float atSeconds, TweenHandle tween);
    TweenHandle& AppendInterval(float seconds);
    TweenHandle& AppendCallback(std::function<void()> fn);

    friend bool operator==(const TweenHandle& a, const TweenHandle& b) {
        return a._slot == b._slot && a._generation == b._generation;
    }

private:
    friend class TweenManager;
    friend class Tween;
    TweenHandle(uint32_t slot, uint32_t generation) : _slot(slot), _generation(generation) {}
    Tween* Get() const;

    uint32_t _slot = 0;
    uint32_t _generation = 0; // 0: no tween
};

} // namespace engine
