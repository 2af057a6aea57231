/*
 * Builds two animator states over a card's transform and passes their timed marks on as game
 * events. AddStates copies the card's pose once, and both states compute from that copy, so
 * repeated wins do not add up.
 */
#include "level/WinAnimation.h"

#include "core/EventsManager.h"

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/tween/Animator.h"
#include "engine/tween/Tweens.h"

#include <algorithm>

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

void WinAnimation::AddStates(engine::Animator& animator, engine::Transform& card, WinAnimation& hooks,
                             const Timeline& timeline, engine::GameObject* confetti) {
    // Call this while the card is at rest; a pose taken during the rise would become the one Idle
    // returns to.
    const glm::vec3 restPosition = card.LocalPosition();
    const glm::vec3 restScale = card.LocalScale();
    engine::Transform* t = &card;
    WinAnimation* h = &hooks;
    const engine::Handle<engine::GameObject> burst(confetti);
    animator.AddState("Idle", [t, restPosition, restScale] {
        t->SetLocalPosition(restPosition);
        t->SetLocalScale(restScale);
        return engine::TweenHandle{};
    });
    animator.AddState("Win", [t, h, burst, restPosition, restScale, timeline] {
        // The latest mark wins: with length 1.0 and confetti at 1.3, the end comes at 1.3.
        const float end = std::max({timeline.length, timeline.winSoundTime, timeline.confettiTime});
        engine::TweenHandle marks = engine::Tweens::Delay(end, h);
        // Events at one time fire in the order added.
        marks.AddEvent(timeline.winSoundTime, [h] { h->SendWinSound(); });
        marks.AddEvent(timeline.confettiTime, [h, burst] {
            if (engine::GameObject* c = burst.Get()) {
                // Switched off first because activating an already active object would not enable
                // it again.
                c->SetActive(false);
                c->SetActive(true);
            }
            h->SendConfetiSound();
        });
        // Added last so that it still fires last when another mark falls at the same time.
        marks.AddEvent(end, [h] { h->SendAnimationEnd(); });
        engine::TweenHandle sequence = engine::Tweens::Sequence();
        sequence.Insert(0.0f,
                        engine::Tweens::MoveLocal(*t, restPosition + timeline.rise, timeline.riseSeconds)
                            .SetEase(engine::Ease::OutBack));
        sequence.Insert(0.0f, engine::Tweens::Scale(*t, restScale * timeline.riseScale, timeline.riseSeconds)
                                  .SetEase(engine::Ease::OutBack));
        // Inserted at 0 so the marks run alongside the movement and count from entering the state.
        sequence.Insert(0.0f, marks);
        return sequence;
    });
    animator.AddTransition("Idle", "Win", "Win", true);
    animator.AddTransition("Win", "Idle", "Win", false);
}

} // namespace beadloom
