#pragma once

#include "scene/SceneContext.h"

namespace beadloom {

class ExtraFunctionalityManager;
class InputColorGenerator;
class PixelAreaSelect;

// The palette ("palette", "extras"): the "Inputs" holder on the game canvas, the strip of colour
// buttons along the bottom (PaletteTemplates), their generator, the pixel-tap colour choice and
// the extra pixel looks.
struct PaletteParts {
    engine::GameObject* inputs = nullptr;   // hidden by the level flow during the win
    engine::GameObject* content = nullptr;  // the buttons' parent
    engine::GameObject* viewport = nullptr; // the strip's visible part (the row scrolls inside it)
    InputColorGenerator* generator = nullptr;
    PixelAreaSelect* pixelSelect = nullptr;
    ExtraFunctionalityManager* extras = nullptr;
};
PaletteParts BuildPalette(const SceneContext& ctx);

} // namespace beadloom
