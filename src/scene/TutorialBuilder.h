#pragma once

#include "scene/SceneContext.h"

namespace beadloom {

class TutorialManager;

// The start slide on the slide canvas and the tutorial hand over the palette on the first levels
// ("tutorial", TutorialTemplates). `paletteContent` is the palette buttons' parent.
struct TutorialParts {
    engine::GameObject* slide = nullptr;
    TutorialManager* manager = nullptr;
};
TutorialParts BuildTutorial(const SceneContext& ctx, engine::GameObject& paletteContent);

} // namespace beadloom
