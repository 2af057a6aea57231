/*
 * Builds the start slide and the drag hand on the slide canvas and hands both to a TutorialManager
 * on its own object. It needs the slide canvas to exist, as that pointer is used without a test.
 */
#include "scene/TutorialBuilder.h"

#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "gameplay/TutorialManager.h"
#include "gameplay/TutorialTemplates.h"

namespace beadloom {

TutorialParts BuildTutorial(const SceneContext& ctx, engine::GameObject& paletteContent) {
    const MainSceneSettings& s = ctx.settings;
    TutorialParts parts;
    // The start slide lets taps through; the hand shows on the first levels.
    parts.slide =
        &TutorialTemplates::BuildStartSlide(ctx.scene, &ctx.canvases.slide->transform(), s.tutorial.look);
    parts.manager = &ctx.scene.CreateGameObject("TutorialManager").AddComponent<TutorialManager>();
    parts.manager->colorHandTutorialTemplate = TutorialTemplates::ColorHand(s.tutorial.look);
    // The manager keeps the address of the palette's object, so the caller must pass the real
    // parent of the colour buttons, not a temporary one.
    parts.manager->colorsInputContainer = &paletteContent;
    parts.manager->tutorialSlide = parts.slide;
    parts.manager->levelsForTutorial = s.extras.levelsForTutorial;
    parts.manager->dragHand =
        &TutorialTemplates::BuildDragHand(ctx.scene, &ctx.canvases.slide->transform(), s.tutorial.look);
    parts.manager->levelsForDragHand = s.tutorial.levelsForDragHand;
    return parts;
}

} // namespace beadloom
