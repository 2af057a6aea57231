#pragma once

#include "scene/SceneContext.h"

namespace engine {
class Animator;
}

namespace beadloom {

class WinAnimation;
struct LevelFlowParts;
struct PictureParts;
struct ScreensParts;

// The level's dressing ("presentation"): the picture card's win animation (an animator on the
// picture group with the WinAnimation hooks: the card rises, confetti bursts over the screen,
// the "Win" and "Confetti" sounds, then the name tag may fade in), the win screen title's pop and
// its random emoji, the game screen's level label, and the overlay (name tag) raised above the
// win screen during a win. It connects the game manager's two "Win" switches to the animators.
struct PresentationParts {
    engine::Animator* pictureAnimator = nullptr;
    WinAnimation* win = nullptr;
    engine::GameObject* confetti = nullptr;
    engine::Animator* winTitleAnimator = nullptr;
};
PresentationParts BuildPresentation(const SceneContext& ctx, const PictureParts& picture,
                                    const ScreensParts& screens, const LevelFlowParts& flow);

} // namespace beadloom
