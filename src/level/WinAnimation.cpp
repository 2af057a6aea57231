#include "level/WinAnimation.h"

#include "core/EventsManager.h"

#include <algorithm>
#include <array>
#include <functional>

namespace beadloom {

void WinAnimation::SendAnimationEnd() {
    EventsManager::OnWinAnimationFinished();
}

void WinAnimation::SendWinSound() {
    EventsManager::OnSendSound("Win");
}

void WinAnimation::SendConfetiSound() {
    EventsManager::OnSendSound("Confetti");
}

void WinAnimation::Play() {
    Stop();
    _timeline = StartRoutine(Timeline());
}

void WinAnimation::Stop() {
    StopRoutine(_timeline);
    _timeline = {};
}

bool WinAnimation::Playing() const {
    return IsRoutineRunning(_timeline);
}

engine::Routine WinAnimation::Timeline() {
    struct Mark {
        double at;
        void (WinAnimation::*send)();
    };
    // Marks in time order; the end comes last even when set earlier than a sound.
    std::array<Mark, 3> marks{
        {{winSoundTime, &WinAnimation::SendWinSound},
         {confettiSoundTime, &WinAnimation::SendConfetiSound},
         {std::max({animationLength, winSoundTime, confettiSoundTime}), &WinAnimation::SendAnimationEnd}}};
    std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.at < b.at; });
    double elapsed = 0.0;
    for (const Mark& mark : marks) {
        if (mark.at > elapsed) {
            co_await engine::Seconds{mark.at - elapsed};
            elapsed = mark.at;
        }
        (this->*mark.send)();
    }
}

} // namespace beadloom
