#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

#include <string>

namespace engine {
class Animator;
}

namespace beadloom {

// A generic animation trigger for buttons and animation events: PlayAnimation(name) stops what
// the animator plays and plays its state `name`. The animator is the first one on this object or
// its children, found at creation.
class AnimationManager : public engine::Component {
public:
    void PlayAnimation(const std::string& animationName);

protected:
    void Awake() override;

private:
    engine::Handle<engine::Animator> _myAnimator;
};

} // namespace beadloom
