#pragma once

#include "engine/Scene.h"

#include <glm/vec2.hpp>

namespace engine {
class RectTransform;
class ScrollRect;
} // namespace engine

namespace beadloom {

class InputColorStrip;

// Sizes of a palette button, in canvas units (1080 x 1920 reference).
struct PaletteButtonLook {
    float size = 112.0f;       // diameter of the coloured face
    float ringScale = 1.26f;   // ring diameter / face diameter (the ring sits just outside the face)
    float fontSize = 40.0f;    // percentage text
    float outlineWidth = 4.5f; // its outline, drawn in the ring's colour
    float iconScale = 0.62f;   // completed tick / face diameter
    int confettiPieces = 18;
};

// Sizes of the palette strip along the bottom of the screen, in canvas units.
struct PaletteStripLook {
    float height = 340.0f;      // tall enough for a selected button, its hand and its confetti
    float bottomMargin = 24.0f; // from the bottom edge of the parent
    float sideMargin = 24.0f;   // from the left and right edges
    float spacing = 40.0f;      // between buttons
    float padding = 48.0f;      // before the first and after the last button
    float backingAlpha = 0.55f; // white rounded backing panel
    float minRowScale = 0.7f;   // a long row shrinks to fit down to this scale, then scrolls
    float fadeWidth = 96.0f;    // the faded edge where more buttons lie out of view
    int fadeSteps = 4;
};

// The palette's hierarchies, built in code. Sprites come from "Sprites/UI" through the asset
// cache; a missing sprite draws its plain colour.
class PaletteTemplates {
public:
    // One palette button: the root "InputColor" (coloured round face, an Image, and the
    // InputColor with its parts wired) with children "Track" (a pale ring, also the wider hit
    // area), "FillOutline" (the radial fill ring, hidden until first selected), "PixelsRemainText",
    // "CompletedIcon" (hidden) and "Confetti" (inactive, a ConfettiBurst).
    static engine::Template InputColorButton(PaletteButtonLook look = {});

    // The palette strip: "Palette" (a white rounded backing, and a horizontal ScrollRect) >
    // "Viewport" (clips) > "Content" (a HorizontalLayoutGroup that grows with its buttons and
    // centres them; give it to InputColorGenerator::content and TutorialManager's container).
    // A long row shrinks to fit (InputColorStrip, down to minRowScale); a row longer still
    // scrolls sideways, by drag or mouse wheel, with faded edges ("FadeLeft", "FadeRight", over
    // the viewport) where buttons lie out of view. Built under `parent` (a canvas or a screen).
    struct PaletteStrip {
        engine::GameObject* root = nullptr;
        engine::ScrollRect* scroll = nullptr;
        engine::GameObject* content = nullptr;
        engine::GameObject* viewport = nullptr;
        InputColorStrip* fit = nullptr;
    };
    static PaletteStrip BuildPaletteStrip(engine::Scene& scene, engine::Transform* parent,
                                          PaletteStripLook look = {});
};

} // namespace beadloom
