#pragma once

#include "engine/Component.h"

namespace beadloom {

// The hooks of the picture group's win animation: the animation calls them at its marks.
// SendAnimationEnd raises WinAnimationFinished (the level flow then fades in the name tag);
// SendWinSound and SendConfetiSound raise SendSound("Win") and SendSound("Confetti").
//
// Play runs the marks on a timeline of its own (win sound, confetti sound, end), for a picture
// group whose animation carries no marks; Stop cancels it. Play again restarts it.
class WinAnimation : public engine::Component {
public:
    // Seconds from Play to each mark (set with the scene).
    float winSoundTime = 0.1f;
    float confettiSoundTime = 0.4f;
    float animationLength = 1.0f;

    void SendAnimationEnd();
    void SendWinSound();
    void SendConfetiSound();

    void Play();
    void Stop();
    bool Playing() const;

private:
    engine::Routine Timeline();

    engine::RoutineHandle _timeline;
};

} // namespace beadloom
