#include "level/AnimationManager.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/tween/Animator.h"

namespace beadloom {

void AnimationManager::Awake() {
    _myAnimator = gameObject().GetComponentInChildren<engine::Animator>(true);
}

void AnimationManager::PlayAnimation(const std::string& animationName) {
    engine::Animator* animator = _myAnimator.Get();
    if (animator == nullptr) {
        engine::Debug::LogWarning("AnimationManager on '{}': no animator to play '{}'", gameObject().Name(),
                                  animationName);
        return;
    }
    // Play leaves the current state, which kills its tween where it is, then enters the new one.
    animator->Play(animationName);
}

} // namespace beadloom
