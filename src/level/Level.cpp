/*
 * Keeps the cells of a picture in compact form, decodes them on first use and decides what a
 * cell's text means. A Level built from rows holds views into shared text until LevelColorGrid
 * runs AppendRow over them, once for the record and its copies. In ColorGrid a bit in _written
 * tells whether the matching _packed entry is a colour value or an index into _other, so the
 * vectors must grow together. The cell rules read the text that operator[] gives back, whichever
 * way the cell is stored. GridProblem finds what stops a picture from being built; CheckGrid logs
 * that and merely warns about cells that do not parse.
 */
#include "level/Level.h"

#include "engine/Debug.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace beadloom {
namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsLowerHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The near-white rule reads the text as written: only lower-case "f" counts, so an upper-case
// cell such as FAFBFCFF stays paintable (it is not white) while FFFFFFFF is caught as white.
bool IsF(char c) {
    return c == 'f';
}

} // namespace

Level::Level(int levelIndex, std::string imageID, std::string categoryID, std::string imageNameTag,
             std::string backgroundName, std::string floorColor, std::string progressBarColorString,
             ColorGrid levelColorGrid)
    : _levelIndex(levelIndex), _imageID(std::move(imageID)), _categoryID(std::move(categoryID)),
      _imageNameTag(std::move(imageNameTag)), _backgroundName(std::move(backgroundName)),
      _floorColor(std::move(floorColor)), _progressBarColorString(std::move(progressBarColorString)),
      _grid(std::make_shared<LazyGrid>()) {
    // The rows stay at count 0, which makes the decode step in LevelColorGrid return early and
    // leave this grid alone.
    _grid->grid = std::move(levelColorGrid);
}

Level::Level(int levelIndex, std::string imageID, std::string categoryID, std::string imageNameTag,
             std::string backgroundName, std::string floorColor, std::string progressBarColorString,
             GridRows rows)
    : _levelIndex(levelIndex), _imageID(std::move(imageID)), _categoryID(std::move(categoryID)),
      _imageNameTag(std::move(imageNameTag)), _backgroundName(std::move(backgroundName)),
      _floorColor(std::move(floorColor)), _progressBarColorString(std::move(progressBarColorString)),
      _grid(std::make_shared<LazyGrid>()) {
    // Moves in views and a shared pointer to their table; that pointer keeps the text alive until
    // the decode has run.
    _grid->rows = std::move(rows);
}

const ColorGrid& Level::LevelColorGrid() const {
    static const ColorGrid empty;
    // A default-constructed record has no LazyGrid. The static grid gives its callers a reference
    // that stays valid after the return.
    if (!_grid) {
        return empty;
    }
    LazyGrid& lazy = *_grid;
    // A thread that arrives while another decodes waits here, so it gets a reference to a finished
    // grid and not to one still growing.
    std::call_once(lazy.decoded, [&lazy] {
        if (lazy.rows.count == 0) {
            return;
        }
        // This is a capacity, not a check: rows with more or fewer cells in total are stored as
        // they come, and GridProblem reports the wrong size later.
        lazy.grid.Reserve(GridCells);
        for (size_t k = 0; k < lazy.rows.count; ++k) {
            lazy.grid.AppendRow(lazy.rows.table->rows[lazy.rows.first + k]);
        }
        lazy.rows = {}; // the decoded grid no longer needs the document's text
    });
    return lazy.grid;
}

ColorGrid::ColorGrid(const std::vector<std::string>& cells) {
    Reserve(cells.size());
    for (const std::string& cell : cells) {
        Append(cell);
    }
}

namespace {

// Value of a lower-case hexadecimal digit, or -1 for any other byte.
constexpr std::array<int8_t, 256> kLowerHexValue = [] {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (int c = 0; c < 10; ++c) {
        table[static_cast<size_t>('0' + c)] = static_cast<int8_t>(c);
    }
    for (int c = 0; c < 6; ++c) {
        table[static_cast<size_t>('a' + c)] = static_cast<int8_t>(10 + c);
    }
    return table;
}();

} // namespace

void ColorGrid::Reserve(size_t cells) {
    _packed.reserve(cells);
    // One flag bit per cell, rounded up to whole words: 625 cells give (625 + 63) / 64 = 10 words.
    _written.reserve((cells + 63) / 64);
}

void ColorGrid::Append(std::string_view cell) {
    const size_t k = _packed.size();
    // Cells 0, 64, 128 and so on open a new flag word. It must exist before the end of this method
    // sets bit k in it; a bit left at 0 means the cell is held as a value.
    if (k % 64 == 0) {
        _written.push_back(0);
    }
    if (cell.size() == 8) {
        // The canonical form (Level::IsCanonicalCell), decoded in the same pass.
        uint32_t value = 0;
        int32_t invalid = 0;
        for (const char c : cell) {
            // A plain char may be signed, so without the cast a byte above 127 would index before
            // the start of the table.
            const int8_t digit = kLowerHexValue[static_cast<unsigned char>(c)];
            // Digits are 0 to 15 and a bad byte is -1, which has its sign bit set. One bad byte
            // therefore makes the OR negative for good, and a single test after the loop is
            // enough.
            invalid |= digit;
            value = value << 4 | static_cast<uint32_t>(digit & 0xf);
        }
        if (invalid >= 0) {
            _packed.push_back(value);
            return;
        }
    }
    _written[k / 64] |= uint64_t{1} << (k % 64);
    // The index is the size of _other before the string is added, so this line has to come before
    // emplace_back.
    _packed.push_back(static_cast<uint32_t>(_other.size()));
    _other.emplace_back(cell);
}

// Takes one piece per turn and stops after the one with no comma behind it. For
// "ffffff00,12ab34cd" (17 characters) the first piece ends at the comma at 8, start becomes 9, and
// the 8 characters left are the last piece. An empty row gives one empty cell, and a trailing
// comma adds one at the end.
void ColorGrid::AppendRow(std::string_view row) {
    const char* const data = row.data();
    const size_t size = row.size();
    size_t start = 0;
    while (true) {
        // The usual piece: eight lower-case hex digits ending at a comma or at the row's end,
        // decoded without searching for the comma first.
        if (size - start >= 8 && (size - start == 8 || data[start + 8] == ',')) {
            uint32_t value = 0;
            int32_t invalid = 0;
            for (size_t i = start; i < start + 8; ++i) {
                const int8_t digit = kLowerHexValue[static_cast<unsigned char>(data[i])];
                invalid |= digit;
                value = value << 4 | static_cast<uint32_t>(digit & 0xf);
            }
            if (invalid >= 0) {
                AppendValue(value);
                if (size - start == 8) {
                    return;
                }
                start += 9;
                continue;
            }
        }
        // Nothing has been appended for this piece yet, so Append can take it from its start.
        // Upper-case, short, long and empty pieces come this way and keep their text.
        const size_t comma = row.find(',', start);
        if (comma == std::string_view::npos) {
            Append(row.substr(start));
            return;
        }
        Append(row.substr(start, comma - start));
        start = comma + 1;
    }
}

std::string ColorGrid::operator[](size_t k) const {
    if (IsWritten(k)) {
        return _other[_packed[k]];
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(8, '0');
    uint32_t value = _packed[k];
    // Fills the text from the last digit back to the first. All eight places are written, so
    // leading zeros survive: 0x00ff0080 becomes "00ff0080".
    for (size_t i = 8; i-- > 0; value >>= 4) {
        text[i] = kDigits[value & 0xf];
    }
    return text;
}

std::vector<std::string> ColorGrid::ToStrings() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (size_t k = 0; k < size(); ++k) {
        out.push_back((*this)[k]);
    }
    return out;
}

engine::Color Level::ParseColorString(std::string_view text) {
    std::string html;
    html.reserve(text.size() + 1);
    html += '#';
    html += text;
    engine::Color color = engine::Color::Clear();
    if (!engine::Color::TryParseHtml(html, color)) {
        // Returned explicitly, so the result does not depend on what a failed parse leaves in
        // color.
        return engine::Color::Clear();
    }
    return color;
}

bool Level::IsWellFormedCell(std::string_view cell) {
    if (cell.size() != 8) {
        return false;
    }
    for (char c : cell) {
        if (!IsHexDigit(c)) {
            return false;
        }
    }
    return true;
}

bool Level::IsCanonicalCell(std::string_view cell) {
    if (cell.size() != 8) {
        return false;
    }
    for (char c : cell) {
        if (!IsLowerHexDigit(c)) {
            return false;
        }
    }
    return true;
}

bool Level::IsPaintableCell(std::string_view cell) {
    // Comes first because the tests below read fixed positions up to cell[7].
    if (!IsWellFormedCell(cell)) {
        return false;
    }
    if (cell[6] == '0' && cell[7] == '0') {
        return false;
    }
    // Looks at the high digit of each colour byte: "f0f5f9ff" is refused here, while "f0f5e9ff"
    // goes on because its blue byte starts with "e".
    if (IsF(cell[0]) && IsF(cell[2]) && IsF(cell[4])) {
        return false;
    }
    return !(ParseColorString(cell) == engine::Color::White());
}

int Level::FirstShortCell(const ColorGrid& grid) {
    for (size_t k = 0; k < grid.size(); ++k) {
        // A text of exactly seven characters passes this test although it is no valid cell;
        // CheckGrid counts it among those it warns about.
        if (!IsColumnZero(static_cast<int>(k)) && grid[k].size() < kMinCellLength) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

std::string Level::GridProblem(const ColorGrid& grid) {
    // The size is tested first, since cell numbers map to rows and columns as intended just for a
    // grid of 625 cells.
    if (grid.size() != static_cast<size_t>(GridCells)) {
        return fmt::format("the colour grid has {} cells, expected {}", grid.size(), GridCells);
    }
    const int bad = FirstShortCell(grid);
    if (bad >= 0) {
        return fmt::format("cell {} \"{}\" is shorter than {} characters", bad,
                           grid[static_cast<size_t>(bad)], kMinCellLength);
    }
    return {};
}

bool Level::CheckGrid(std::string_view imageID, const ColorGrid& grid) {
    const std::string problem = GridProblem(grid);
    if (!problem.empty()) {
        engine::Debug::LogError("Picture \"{}\": {}", imageID, problem);
        return false;
    }
    int firstUnparsable = -1;
    int unparsable = 0;
    for (size_t k = 0; k < grid.size(); ++k) {
        if (!IsColumnZero(static_cast<int>(k)) && !IsWellFormedCell(grid[k])) {
            if (firstUnparsable < 0) {
                firstUnparsable = static_cast<int>(k);
            }
            ++unparsable;
        }
    }
    // One warning covers the whole picture, and the quoted cell is cut to 16 characters so that a
    // long stray text does not flood the log.
    if (unparsable > 0) {
        engine::Debug::LogWarning(
            "Picture \"{}\": cell {} \"{}\" is not eight hexadecimal digits ({} such cells); shown as "
            "transparent black, not paintable",
            imageID, firstUnparsable, grid[static_cast<size_t>(firstUnparsable)].substr(0, 16), unparsable);
    }
    return true;
}

} // namespace beadloom
