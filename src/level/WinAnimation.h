#pragma once

#include "engine/Component.h"

#include <glm/vec3.hpp>

namespace engine {
class Animator;
class GameObject;
class Transform;
} // namespace engine

namespace beadloom {

// The hooks of the picture group's win animation: the animation calls them at its marks.
// SendAnimationEnd raises WinAnimationFinished (the level flow then fades in the name tag);
// SendWinSound and SendConfetiSound raise SendSound("Win") and SendSound("Confetti").
//
// The animation itself is two states of the picture group's engine::Animator, added by AddStates:
// "Idle" (the default, the card at rest) and "Win", entered while the animator's bool "Win" is
// true: the card rises and grows a little, and the marks call the hooks in time order (win sound,
// confetti with its sound, end). Setting "Win" back to false returns the card to rest at once and
// cancels the marks not yet reached.
class WinAnimation : public engine::Component {
public:
    // The "Win" state's curve and marks (set with the scene). Seconds from entering "Win".
    struct Timeline {
        float riseSeconds = 0.6f;
        glm::vec3 rise{0.0f, 1.0f, 0.0f}; // the card's local offset at the top of its rise
        float riseScale = 1.06f;          // factor on the card's rest scale
        float winSoundTime = 0.1f;
        float confettiTime = 0.4f;
        float length = 1.0f; // the end mark; never before another mark
    };

    void SendAnimationEnd();
    void SendWinSound();
    void SendConfetiSound();

    // Adds "Idle" and "Win" with their transitions to `animator`. `card` moves (its pose now is
    // the rest pose); `hooks` gets the marks; `confetti`, when given, is shown again (which
    // replays a burst shown on enable) at the confetti mark. All of them must live as long as the
    // animator (they are its object or its children); `confetti` may be anywhere and is held by
    // handle.
    static void AddStates(engine::Animator& animator, engine::Transform& card, WinAnimation& hooks,
                          const Timeline& timeline, engine::GameObject* confetti = nullptr);
};

} // namespace beadloom
