#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Scene.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace beadloom {

class InputColor;

// Builds the palette of a level: one InputColor button per colour of the picture, in colour
// order, under `content` (the content of the palette's horizontal scroll view, so a palette wider
// than the screen scrolls).
//
// GenerateInputColors is called by the level loader once per level, after the picture grid and
// the beads, with the level's cell list (column 0 already blanked). Buttons of the previous level
// are cleared on LevelPreload / LevelPreloadFromCollection (taken off `content` and hidden at
// once, destroyed at the end of the frame), so a level left before it was finished leaves no
// stale buttons; GenerateInputColors itself only adds. When the generator is disabled every
// InputColor among its descendants (and under `content`) is destroyed.
//
// `content` must be active when a level is built: the buttons count their pixels and select
// themselves through the hub, which only active objects hear.
class InputColorGenerator : public engine::Component {
public:
    // --- Settings (set with the scene) ---
    // One palette button; the root must carry an InputColor (PaletteTemplates::InputColorButton).
    engine::Template inputColorTemplate;
    // Where the buttons are created, in order (a horizontal layout group's object).
    engine::Handle<engine::GameObject> content;

    // 1. forgets the previous colours; 2. takes the distinct cell strings in order of first
    // occurrence (exact text); 3. sorts them stably by SortKey; 4. SpawnInputColor for each;
    // 5. raises SetPixelsRemain once for every pixel in GameData::unpaintedPixelsGenerated, in list
    // order; 6. lays `content` out at once so the buttons' order and positions are final;
    // 7. publishes the colours in GameData::colorsInGame.
    void GenerateInputColors(const std::vector<std::string>& colors);
    // Creates one button, as the last child of `content`, for a paintable cell string; does
    // nothing for a cell that is not paintable.
    void SpawnInputColor(const std::string& color);
    // Takes every button off `content` and destroys it.
    void ClearPalette();

    // Colours of the buttons made since the last GenerateInputColors, in button order.
    const std::vector<engine::Color>& ColorsInLevel() const { return _colorsInLevel; }

    // The order key of a cell: its eight hex digits read as a signed 32-bit integer (two's
    // complement), so red 0x80..0xff comes first. Empty for a cell that is not eight hex digits.
    static std::optional<int32_t> SortKey(std::string_view cell);
    // Steps 2 and 3: distinct cells in first-occurrence order, stably sorted by SortKey; cells
    // without a key keep their order after all the others.
    static std::vector<std::string> OrderedColors(const std::vector<std::string>& colors);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<InputColor*> Buttons() const;

    std::vector<engine::Color> _colorsInLevel;
    engine::Color _myColor;
};

} // namespace beadloom
