#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/PointerHandler.h"

#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace beadloom {

// One palette button: a colour the player can select by pressing it.
//
// A button is made from the palette's template (PaletteTemplates::InputColorButton) by the
// palette builder, which calls SetColor; each paintable pixel of its colour then adds one to its
// count (SetPixelsRemain). It is selected by a tap on it (a drag that begins on it scrolls the
// palette instead), by a tap on a pixel of its colour
// (SelectFromPixelArea), or at the end of the load frame when it is the middle button
// (SelectFirstColor). While selected, each PixelPainted updates its ring (share of the colour
// still unassigned) and its percentage (share assigned). On ColorCompleted for its colour it
// retires: white face, completed icon and confetti for kRetireSeconds, ignoring presses and
// picture taps, then it destroys its own object.
//
// Scale: 1.1 while selected, 0.8 once deselected (the template's own scale before the first
// selection). Hears, while active: SelectFromPixelArea, LevelPostLoad, ColorDeselected,
// ColorCompleted, PixelPainted, SetPixelsRemain.
class InputColor : public engine::Component, public engine::PointerHandler {
public:
    static constexpr float kSelectedScale = 1.1f;
    static constexpr float kDeselectedScale = 0.8f;
    static constexpr double kRetireSeconds = 1.0;

    InputColor() : engine::PointerHandler(kClick) {}

    // --- Parts of the button (set by its template) ---
    // Shown, in the button's colour, once the colour is finished.
    engine::Handle<engine::Image> completedIcon;
    // Ring whose fill amount is the share of the colour's pixels still unassigned; shown from the
    // first selection on.
    engine::Handle<engine::Image> fillOutline;
    // The painted percentage.
    engine::Handle<engine::Text> pixelsRemainText;
    // Effect object shown during the retirement (its own components play it when it is shown).
    engine::Handle<engine::GameObject> confetti;

    // Pixels of this colour assigned while it was selected (drives the percentage).
    int pixelsPainted = 0;

    // Initial set-up: face, icon and ring colours, the text "0" with its outline in the ring's
    // colour.
    void SetColor(const engine::Color& color);

    // Deselects every button (ColorDeselected), announces this colour (ColorSelected), then marks
    // this one selected (scale 1.1, ring shown) and publishes GameData::currentColorSelected, in
    // that order: ColorSelected handlers still see the previous colour in GameData.
    void Selected();
    // Scale 0.8 unless completed or not selected; the ring and percentage stay as they are.
    void Deselected();

    // Saved progress restored at load: `painted` pixels of this colour were painted before the
    // palette was built (and were not counted by SetPixelsRemain). The button then counts and
    // shows them as if they had been assigned in this run.
    void RestorePainted(int painted);

    // --- Event handlers ---
    void SelectFromPixelArea(const engine::Color& color);
    void SelectFirstColor();
    void SetPixelsRemain(const engine::Color& color);
    void SetOutline(int pixelsRemain);
    void ColorCompleted(const engine::Color& color);

    // A tap: pressed and released over the button without a drag (a drag scrolls the palette).
    void OnPointerClick(engine::PointerEventData& data) override;

    // --- State ---
    const engine::Color& MyColor() const { return _myColor; }
    bool IsSelected() const { return _selected; }
    bool IsCompleted() const { return _completed; }
    // Paintable pixels of the colour minus one (starts at -1 and counts each SetPixelsRemain).
    int InitialPixelsToPaint() const { return _initialPixelsToPaint; }
    // Whether the button at `index` of `count` siblings is the one that selects itself after a
    // load: the middle one, for an even count the left of the two middle ones.
    static bool IsMiddleButton(int index, int count);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Select();
    engine::Routine Complete();
    engine::Image* Face() const;

    engine::Color _myColor = engine::Color::Clear();
    engine::Handle<engine::Image> _face;
    bool _selected = false;
    bool _completed = false;
    int _initialPixelsToPaint = -1;
};

} // namespace beadloom
