/*
 * Builds a searchable list of level records from the two documents held by XMLLoader. LoadLevels
 * fills the loader and then calls BuildFromDocuments, which walks the level numbers upward and
 * puts each into _levels or, with a reason, into _leftOut. Cells are not split during the build;
 * each record gets a slice of one shared row table. Lookups return references into _levels, which
 * a rebuild invalidates.
 */
#include "level/LevelsSO.h"

#include "level/XMLLoader.h"

#include "engine/Debug.h"
#include "engine/Resources.h"

#include <memory>
#include <utility>

namespace beadloom {
namespace {

// One static record lets the lookups return a reference even when nothing matches.
const Level& EmptyRecord() {
    static const Level empty;
    return empty;
}

} // namespace

bool LevelsSO::LoadLevels() {
    _levels.clear();
    _loadError.clear();
    if (!XMLLoader::LoadLevelsXML(XMLLoader::LevelsDocumentName)) {
        _loadError = XMLLoader::LastError();
    }
    // The load stands first in the condition so that it runs even after the level document failed;
    // only the error text is limited to the first failure.
    if (!XMLLoader::LoadColoredXML(XMLLoader::GridDocumentName) && _loadError.empty()) {
        _loadError = XMLLoader::LastError();
    }
    BuildFromDocuments();
    return _loadError.empty();
}

void LevelsSO::BuildFromDocuments() {
    _levels.clear();
    _leftOut.clear();
    const int count = XMLLoader::ReturnNumberOfLevels();
    _levels.reserve(static_cast<size_t>(count));
    auto rowTable = std::make_shared<GridRowTable>();
    // The row views sit beside the loader's text owner in one table, so a record sharing the table
    // holds both.
    rowTable->owner = XMLLoader::ColoredTextOwner();
    rowTable->rows.reserve(static_cast<size_t>(count) * Level::GridSide);
    XMLLoader::LevelAttributes a;
    for (int n = 1; n <= count; ++n) {
        if (!XMLLoader::ReturnLevelAttributes(n, a)) {
            engine::Debug::LogError("Level {} has no level element in the level document; left out", n);
            _leftOut[n] = "no level element in the level document";
            continue;
        }
        if (!IsSafeName(a.imageID)) {
            engine::Debug::LogWarning(
                "Level {}: picture id \"{}\" is not a safe resource name; level left out", n, a.imageID);
            _leftOut[n] = "picture id \"" + a.imageID + "\" is not a safe resource name";
            continue;
        }
        if (!a.background.empty() && !IsSafeName(a.background)) {
            engine::Debug::LogWarning("Level {}: background name \"{}\" is not a safe resource name; cleared",
                                      n, a.background);
            a.background.clear();
        }
        // The rows are only located here (and rows without a row string reported); the cells are
        // decoded when the level is first used.
        const auto& views = XMLLoader::ColoredRowViews(a.imageID);
        // The start is taken before the insert below. If the first picture has 25 rows, its slice
        // starts at 0 and the next one at 25.
        const GridRows rows{rowTable, rowTable->rows.size(), views.size()};
        rowTable->rows.insert(rowTable->rows.end(), views.begin(), views.end());
        _levels.emplace_back(n, std::move(a.imageID), std::move(a.categoryID), std::move(a.imageName),
                             std::move(a.background), std::move(a.floorColor), std::move(a.progressColor),
                             rows);
    }
}

const Level& LevelsSO::ReturnLevelOfIndex(int index) const {
    // The record of number n normally sits at position n - 1; fall back to a scan when levels were
    // left out.
    if (index >= 1 && static_cast<size_t>(index) <= _levels.size() &&
        _levels[static_cast<size_t>(index - 1)].LevelIndex() == index) {
        return _levels[static_cast<size_t>(index - 1)];
    }
    for (const Level& level : _levels) {
        if (level.LevelIndex() == index) {
            return level;
        }
    }
    return EmptyRecord();
}

// Records are in ascending number, so when levels share a picture the lowest number wins.
const Level& LevelsSO::ReturnLevelWithImageID(std::string_view imageID) const {
    for (const Level& level : _levels) {
        if (level.ImageID() == imageID) {
            return level;
        }
    }
    return EmptyRecord();
}

std::string LevelsSO::LeftOutReason(int index) const {
    const auto it = _leftOut.find(index);
    return it == _leftOut.end() ? std::string() : it->second;
}

bool LevelsSO::IsSafeName(std::string_view name) {
    return engine::Resources::IsSafeName(name);
}

void LevelsSO::SplitRow(std::string_view row, ColorGrid& cells) {
    cells.AppendRow(row);
}

void LevelsSO::SplitRow(std::string_view row, std::vector<std::string>& cells) {
    size_t start = 0;
    while (true) {
        // After a trailing comma, start equals row.size(); find then reports no comma and substr
        // gives the final empty piece.
        const size_t comma = row.find(',', start);
        if (comma == std::string_view::npos) {
            cells.emplace_back(row.substr(start));
            return;
        }
        cells.emplace_back(row.substr(start, comma - start));
        start = comma + 1;
    }
}

} // namespace beadloom
