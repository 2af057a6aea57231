#pragma once

#include "engine/Color.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace beadloom {

// The cells of a picture's colour grid, each kept exactly as written but stored compactly: a cell
// of eight lower-case hexadecimal digits (the form the content is written in) is held as its
// 32-bit value, any other text as a string of its own. A table of thousands of levels then costs
// about 2.5 KB per picture instead of a string object per cell.
class ColorGrid {
public:
    ColorGrid() = default;
    // The same cells as `cells`, in order.
    ColorGrid(const std::vector<std::string>& cells); // NOLINT(google-explicit-constructor)

    void Reserve(size_t cells);
    void Append(std::string_view cell);
    // Appends the pieces of `row` split at ",", empty pieces included (as Append of each piece).
    void AppendRow(std::string_view row);

    size_t size() const { return _packed.size(); }
    bool empty() const { return _packed.empty(); }
    // The text of cell k as written (k < size()).
    std::string operator[](size_t k) const;
    std::vector<std::string> ToStrings() const;

    friend bool operator==(const ColorGrid& a, const ColorGrid& b) {
        return a._packed == b._packed && a._written == b._written && a._other == b._other;
    }

private:
    void AppendValue(uint32_t value) {
        if (_packed.size() % 64 == 0) {
            _written.push_back(0);
        }
        _packed.push_back(value);
    }
    bool IsWritten(size_t k) const { return (_written[k / 64] >> (k % 64) & 1) != 0; }

    // The cell's value, or for a cell kept as written its index in _other.
    std::vector<uint32_t> _packed;
    // One bit per cell: set when the cell is kept as written.
    std::vector<uint64_t> _written;
    std::vector<std::string> _other;
};

// The row strings of pictures' grids as written, for a whole table: `owner` keeps the text they
// point into alive (the grid document's text), so the rows stay valid after the document is
// reloaded or cleared. Filled while the table is built, read-only afterwards.
struct GridRowTable {
    std::shared_ptr<const void> owner;
    std::vector<std::string_view> rows;
};

// One picture's rows in a GridRowTable: rows [first, first + count).
struct GridRows {
    std::shared_ptr<const GridRowTable> table;
    size_t first = 0;
    size_t count = 0;
};

// One level of the endless sequence: its number, picture, category, looks and the picture's
// colour grid of 625 cells (row k / 25, column k mod 25). A value type; the grid is immutable and
// shared between copies. A record built from rows (the level table) decodes its grid on the first
// call of LevelColorGrid, so building a table of thousands of levels touches no cell.
//
// The cell rules below are the one place that decides what a cell means. The picture grid, the
// bead spawner and the palette all call them, so a colour always has as many beads as it has
// paintable pixels.
class Level {
public:
    static constexpr int GridSide = 25;
    static constexpr int GridCells = GridSide * GridSide;
    // The conventional empty cell; column 0 of every row is treated as this.
    static constexpr std::string_view EmptyCell = "ffffff00";

    // The empty record: index 0, empty strings, no grid.
    Level() = default;
    Level(int levelIndex, std::string imageID, std::string categoryID, std::string imageNameTag,
          std::string backgroundName, std::string floorColor, std::string progressBarColorString,
          ColorGrid levelColorGrid);
    Level(int levelIndex, std::string imageID, std::string categoryID, std::string imageNameTag,
          std::string backgroundName, std::string floorColor, std::string progressBarColorString,
          GridRows rows);

    int LevelIndex() const { return _levelIndex; }
    const std::string& ImageID() const { return _imageID; }
    const std::string& CategoryID() const { return _categoryID; }
    const std::string& ImageNameTag() const { return _imageNameTag; }
    const std::string& BackgroundName() const { return _backgroundName; }
    // Colour strings as written in the data (no "#"); parse with ParseColorString.
    const std::string& FloorColor() const { return _floorColor; }
    const std::string& ProgressBarColorString() const { return _progressBarColorString; }
    // The grid's cells (decoded from the rows on the first call; thread-safe).
    const ColorGrid& LevelColorGrid() const;

    // True for the record that lookups return when nothing matches.
    bool IsEmpty() const { return _levelIndex == 0 && LevelColorGrid().empty(); }

    // "#" + text parsed as RRGGBB or RRGGBBAA (either case), each byte / 255; anything else gives
    // transparent black.
    static engine::Color ParseColorString(std::string_view text);

    // Column 0 (k = 0, 25, ..., 600) never becomes a pixel or a bead; its piece is ignored.
    static constexpr bool IsColumnZero(int cellIndex) {
        return cellIndex >= 0 && cellIndex % GridSide == 0 && cellIndex <= GridCells - GridSide;
    }

    // Exactly eight hexadecimal digits, either case.
    static bool IsWellFormedCell(std::string_view cell);
    // Eight lower-case hexadecimal digits: the form the content is written in.
    static bool IsCanonicalCell(std::string_view cell);

    // A cell that receives a bead. Not paintable: a malformed cell; alpha digits "00"; opaque
    // white (in any spelling); red, green and blue high digits all a lower-case "f" (near-white:
    // each byte at least f0). The near-white rule reads the text as written, so an upper-case
    // cell such as "F0F5F9FF" stays paintable while "FFFFFFFF" is caught as white.
    static bool IsPaintableCell(std::string_view cell);

    // A cell needs at least this many characters for the picture to be built; a cell this long
    // or longer that does not parse is kept as transparent black (an empty place, not paintable).
    static constexpr size_t kMinCellLength = 7;

    // Index of the first cell shorter than kMinCellLength, column 0 excluded (its piece is
    // ignored), or -1 when there is none.
    static int FirstShortCell(const ColorGrid& grid);

    // Check used before building a picture's cells: the grid has 625 cells and no cell outside
    // column 0 is shorter than kMinCellLength. Otherwise logs an error naming the picture and the
    // cell index (or the size) and returns false; the caller then builds nothing. Longer cells
    // that are not eight hexadecimal digits are accepted with one warning naming the first of
    // them and their count: they show as transparent black and take no bead.
    static bool CheckGrid(std::string_view imageID, const ColorGrid& grid);

    // The same check without logging: "" when the grid can be built, else the reason.
    static std::string GridProblem(const ColorGrid& grid);

private:
    int _levelIndex = 0;
    std::string _imageID;
    std::string _categoryID;
    std::string _imageNameTag;
    std::string _backgroundName;
    std::string _floorColor;
    std::string _progressBarColorString;
    // Decoded once, under its own flag, then read-only: copies of a Level share it.
    struct LazyGrid {
        std::once_flag decoded;
        GridRows rows;
        ColorGrid grid;
    };
    std::shared_ptr<LazyGrid> _grid; // null for the empty record
};

} // namespace beadloom
