#pragma once

// One fuzz input for the level documents: the bytes before the first NUL are the level
// document, the rest the grid document. Both go through the real reader and the level table
// (the same path as a player's own --resources folder). Nothing may crash, and the table keeps
// what it claims: ascending level numbers within 1..count, safe picture ids, and for every level
// the game would play (LevelLoader's rule: a 625-cell grid with no cell shorter than seven
// characters) only cells the picture grid can build. Each run works in a folder of its own and
// removes it.

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "level/LevelsSO.h"
#include "level/XMLLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzzing {

// A broken promise of the table: abort, so the fuzzer records the input.
inline void RequireLevel(bool condition) {
    if (!condition) {
        std::abort();
    }
}

inline void RunLevelDocuments(const uint8_t* data, size_t size) {
    static unsigned long run = 0;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("beadloom_fuzz_" + std::to_string(::getpid()) + "_" + std::to_string(run++));
    std::filesystem::create_directories(root / "XMLs");
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string levels = input.substr(0, split);
    const std::string grids = split == std::string::npos ? std::string() : input.substr(split + 1);
    {
        std::ofstream(root / "XMLs" / "levels.xml", std::ios::binary | std::ios::trunc) << levels;
        std::ofstream(root / "XMLs" / "gridscl.xml", std::ios::binary | std::ios::trunc) << grids;
    }

    engine::Debug::SetQuiet(true);
    const std::filesystem::path oldRoot = engine::Resources::Root();
    engine::Resources::SetRoot(root);
    beadloom::XMLLoader::Clear();
    beadloom::XMLLoader::LoadLevelsXML(beadloom::XMLLoader::LevelsDocumentName);
    beadloom::XMLLoader::LoadColoredXML(beadloom::XMLLoader::GridDocumentName);
    beadloom::LevelsSO table;
    table.BuildFromDocuments();
    const int count = beadloom::XMLLoader::ReturnNumberOfLevels();
    int previous = 0;
    for (const beadloom::Level& level : table.Levels()) {
        RequireLevel(level.LevelIndex() > previous && level.LevelIndex() <= count);
        previous = level.LevelIndex();
        RequireLevel(beadloom::LevelsSO::IsSafeName(level.ImageID()));
        RequireLevel(level.BackgroundName().empty() ||
                     beadloom::LevelsSO::IsSafeName(level.BackgroundName()));
        const beadloom::ColorGrid& grid = level.LevelColorGrid();
        if (beadloom::Level::GridProblem(grid).empty()) {
            RequireLevel(grid.size() == static_cast<size_t>(beadloom::Level::GridCells));
            for (size_t k = 0; k < grid.size(); ++k) {
                RequireLevel(beadloom::Level::IsColumnZero(static_cast<int>(k)) ||
                             grid[k].size() >= beadloom::Level::kMinCellLength);
            }
        }
        RequireLevel(&table.ReturnLevelOfIndex(level.LevelIndex()) == &level);
    }
    RequireLevel(table.HighestLevelIndex() == previous);
    beadloom::XMLLoader::Clear();
    engine::Resources::SetRoot(oldRoot);
    engine::Debug::SetQuiet(false);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

} // namespace fuzzing
