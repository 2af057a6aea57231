#include "level/LevelsSO.h"

#include "level/XMLLoader.h"

#include "engine/Debug.h"

#include <utility>

namespace beadloom {
namespace {

const Level& EmptyRecord() {
    static const Level empty;
    return empty;
}

} // namespace

void LevelsSO::LoadLevels() {
    _levels.clear();
    XMLLoader::LoadLevelsXML(XMLLoader::LevelsDocumentName);
    XMLLoader::LoadColoredXML(XMLLoader::GridDocumentName);
    BuildFromDocuments();
}

void LevelsSO::BuildFromDocuments() {
    _levels.clear();
    const int count = XMLLoader::ReturnNumberOfLevels();
    _levels.reserve(static_cast<size_t>(count));
    std::vector<std::string> grid;
    for (int n = 1; n <= count; ++n) {
        if (!XMLLoader::HasLevel(n)) {
            engine::Debug::LogError("Level {} has no level element in the level document; left out", n);
            continue;
        }
        std::string imageID = XMLLoader::ReturnStringAttribute(n, "image_id");
        std::string categoryID = XMLLoader::ReturnStringAttribute(n, "col_name");
        std::string imageName = XMLLoader::ReturnStringAttribute(n, "image_name");
        std::string background = XMLLoader::ReturnStringAttribute(n, "background");
        std::string floorColor = XMLLoader::ReturnStringAttribute(n, "background_color");
        std::string progressColor = XMLLoader::ReturnStringAttribute(n, "pg_color");

        if (!IsPlainName(imageID)) {
            engine::Debug::LogWarning("Level {}: picture id \"{}\" is not a plain name; level left out", n,
                                      imageID);
            continue;
        }
        if (!background.empty() && !IsPlainName(background)) {
            engine::Debug::LogWarning("Level {}: background name \"{}\" is not a plain name; cleared", n,
                                      background);
            background.clear();
        }

        XMLLoader::LoadColoredImage(imageID);
        grid.clear();
        for (const std::string& row : XMLLoader::ColoredRows()) {
            SplitRow(row, grid);
        }
        _levels.emplace_back(n, std::move(imageID), std::move(categoryID), std::move(imageName),
                             std::move(background), std::move(floorColor), std::move(progressColor), grid);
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

const Level& LevelsSO::ReturnLevelWithImageID(std::string_view imageID) const {
    for (const Level& level : _levels) {
        if (level.ImageID() == imageID) {
            return level;
        }
    }
    return EmptyRecord();
}

bool LevelsSO::IsPlainName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-';
        if (!plain) {
            return false;
        }
    }
    return true;
}

void LevelsSO::SplitRow(std::string_view row, std::vector<std::string>& cells) {
    size_t start = 0;
    while (true) {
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
