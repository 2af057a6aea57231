#include "level/Level.h"

#include "engine/Debug.h"

#include <fmt/format.h>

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
             const std::vector<std::string>& levelColorGrid)
    : _levelIndex(levelIndex), _imageID(std::move(imageID)), _categoryID(std::move(categoryID)),
      _imageNameTag(std::move(imageNameTag)), _backgroundName(std::move(backgroundName)),
      _floorColor(std::move(floorColor)), _progressBarColorString(std::move(progressBarColorString)),
      _levelColorGrid(levelColorGrid) {}

Level::Level(int levelIndex, std::string imageID, std::string categoryID, std::string imageNameTag,
             std::string backgroundName, std::string floorColor, std::string progressBarColorString,
             std::vector<std::string>&& levelColorGrid)
    : _levelIndex(levelIndex), _imageID(std::move(imageID)), _categoryID(std::move(categoryID)),
      _imageNameTag(std::move(imageNameTag)), _backgroundName(std::move(backgroundName)),
      _floorColor(std::move(floorColor)), _progressBarColorString(std::move(progressBarColorString)),
      _levelColorGrid(std::move(levelColorGrid)) {}

engine::Color Level::ParseColorString(std::string_view text) {
    std::string html;
    html.reserve(text.size() + 1);
    html += '#';
    html += text;
    engine::Color color = engine::Color::Clear();
    if (!engine::Color::TryParseHtml(html, color)) {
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
    if (!IsWellFormedCell(cell)) {
        return false;
    }
    if (cell[6] == '0' && cell[7] == '0') {
        return false;
    }
    if (IsF(cell[0]) && IsF(cell[2]) && IsF(cell[4])) {
        return false;
    }
    return !(ParseColorString(cell) == engine::Color::White());
}

int Level::FirstShortCell(const std::vector<std::string>& grid) {
    for (size_t k = 0; k < grid.size(); ++k) {
        if (!IsColumnZero(static_cast<int>(k)) && grid[k].size() < kMinCellLength) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

std::string Level::GridProblem(const std::vector<std::string>& grid) {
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

bool Level::CheckGrid(std::string_view imageID, const std::vector<std::string>& grid) {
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
    if (unparsable > 0) {
        engine::Debug::LogWarning(
            "Picture \"{}\": cell {} \"{}\" is not eight hexadecimal digits ({} such cells); shown as "
            "transparent black, not paintable",
            imageID, firstUnparsable, grid[static_cast<size_t>(firstUnparsable)].substr(0, 16), unparsable);
    }
    return true;
}

} // namespace beadloom
