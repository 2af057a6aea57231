#pragma once

#include "engine/Color.h"

#include <ostream>
#include <string>
#include <vector>

namespace beadloom {

// Colour measures of the content rules. Colours are sRGB (gamma encoded, 0..1); alpha is ignored.
// The asset generator's checker (tools/assetgen/colour.py) implements the same formulas.
class ContentColours {
public:
    enum class Vision { Normal, Protanopia, Deuteranopia };
    static constexpr Vision Visions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia};

    // The colour as seen with a full (severity 1.0) deficiency: the simulation matrices of
    // Machado, Oliveira and Fernandes (2009), applied to linear RGB and clamped to the gamut.
    static engine::Color Simulate(const engine::Color& colour, Vision vision);
    // CIEDE2000 colour difference between two colours (via CIELAB, D65), each first seen through
    // `vision`.
    static double Distance(const engine::Color& a, const engine::Color& b, Vision vision = Vision::Normal);
    // WCAG 2 relative luminance and contrast ratio (1 to 21).
    static double Luminance(const engine::Color& colour);
    static double Contrast(const engine::Color& a, const engine::Color& b);
    static const char* Name(Vision vision);
};

// Readability rules that every level of the shipped content keeps.
struct ContentRules {
    // Two palette colours are at least this far apart (CIEDE2000) under every simulated vision.
    static constexpr double MinColourDistance = 10.0;
    // Every bead colour against its floor. (The WCAG 3:1 for graphics is out of reach of one
    // floor under a palette that runs from dark outlines to pale fills; 1.1 is where lit beads
    // were seen to stand out from the floor in the screenshots of every level.)
    static constexpr double MinFloorContrast = 1.1;
};

// Index, among `count` palette buttons in button order, of the one that selects itself after a
// level has loaded: the middle one, for an even count the left of the two middle ones.
int MiddleButtonIndex(int count);

// The distinct paintable cells of a grid (column 0 left out) sorted into palette button order:
// the eight digits read as a signed 32-bit integer, ascending.
std::vector<std::string> PaletteOrder(const std::vector<std::string>& grid);

// The runner's content check. Reads the level, grid and collections documents under the current
// engine::Resources root and builds the level table from them; writes one line per level (number,
// picture id, category, colour count, paintable count), one "PROBLEM:" line per problem, one
// "WARNING:" line per doubtful but playable value and a summary line to `out`.
//
// Problems: a document that cannot be read, a level number without a level element, a picture id
// or background name that is not plain, a level without a grid, a grid that is not 625 cells, a
// cell (outside column 0) that is not eight hexadecimal digits or not written in lower case, a
// picture with no paintable cell, an image_id used by two levels, a missing "ImagesCL/" + id image
// (png), a category that no collection of the collections document has, a level picture that no
// collection lists, a picture listed twice (in one collection or in two) and a collection picture that
// no level shows, two palette colours closer than
// ContentRules::MinColourDistance under any simulated vision, a bead colour below
// ContentRules::MinFloorContrast against the level's floor, and on level 1 a middle palette button
// that is not the picture's main colour (the one on the most cells).
// Warnings: a floor or progress-bar colour that is missing or does not parse (the game then uses
// transparent black).
// Returns the number of problems; 0 means the content is sound.
int RunContentCheck(std::ostream& out);

} // namespace beadloom
