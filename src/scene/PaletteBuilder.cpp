/*
 * Creates the palette's objects, copies the settings into them once and returns pointers to them.
 * Only the Inputs holder and the button strip inside it hang from the game canvas. The strip comes
 * before the generator because the generator needs the strip's content object.
 */
#include "scene/PaletteBuilder.h"

#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/ExtraFunctionalityManager.h"
#include "gameplay/InputColorGenerator.h"
#include "gameplay/PaletteTemplates.h"
#include "gameplay/PixelAreaSelect.h"

namespace beadloom {

PaletteParts BuildPalette(const SceneContext& ctx) {
    engine::Scene& scene = ctx.scene;
    const MainSceneSettings& s = ctx.settings;
    PaletteParts parts;
    engine::GameObject& inputs = scene.CreateGameObject("Inputs", &ctx.canvases.game->transform());
    engine::RectTransform::Of(inputs).FillParent();
    parts.inputs = &inputs;

    // No parent is given here, nor for the generator and the pixel select below, so hiding the
    // Inputs holder does not reach them.
    parts.extras = &scene.CreateGameObject("ExtraFunctionality").AddComponent<ExtraFunctionalityManager>();
    parts.extras->HighlightPixels = s.extras.highlightPixels;
    parts.extras->PixelsWithHoles = s.extras.pixelsWithHoles;
    parts.extras->FillPixels = s.extras.fillPixels;

    const PaletteTemplates::PaletteStrip strip =
        PaletteTemplates::BuildPaletteStrip(scene, &inputs.transform(), s.palette.strip);
    parts.content = strip.content;
    parts.viewport = strip.viewport;
    parts.generator = &scene.CreateGameObject("InputColorGenerator").AddComponent<InputColorGenerator>();
    parts.generator->inputColorTemplate = PaletteTemplates::InputColorButton(s.palette.button);
    // This must be the same object as parts.content, or new buttons would land outside the row
    // that scrolls.
    parts.generator->content = strip.content;
    parts.pixelSelect = &scene.CreateGameObject("PixelAreaSelect").AddComponent<PixelAreaSelect>();
    parts.pixelSelect->highlightTransparency = s.extras.highlightTransparency;
    return parts;
}

} // namespace beadloom
