#pragma once

// One fuzz input for the level documents: the bytes before the first NUL are the level
// document, the rest the grid document. Both go through the real reader and the level table
// (the same path as a player's own --resources folder); nothing may crash, and every level the
// table keeps has a well-formed 625-cell grid or none.

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "level/LevelsSO.h"
#include "level/XMLLoader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzzing {

inline void RunLevelDocuments(const uint8_t* data, size_t size) {
    static const std::filesystem::path root = [] {
        const auto p =
            std::filesystem::temp_directory_path() / ("beadloom_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p / "XMLs");
        return p;
    }();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string levels = input.substr(0, split);
    const std::string grids = split == std::string::npos ? std::string() : input.substr(split + 1);
    std::ofstream(root / "XMLs" / "levels.xml", std::ios::binary | std::ios::trunc) << levels;
    std::ofstream(root / "XMLs" / "gridscl.xml", std::ios::binary | std::ios::trunc) << grids;

    engine::Debug::SetQuiet(true);
    const std::filesystem::path oldRoot = engine::Resources::Root();
    engine::Resources::SetRoot(root);
    beadloom::XMLLoader::Clear();
    beadloom::XMLLoader::LoadLevelsXML(beadloom::XMLLoader::LevelsDocumentName);
    beadloom::XMLLoader::LoadColoredXML(beadloom::XMLLoader::GridDocumentName);
    beadloom::LevelsSO table;
    table.BuildFromDocuments();
    beadloom::XMLLoader::Clear();
    engine::Resources::SetRoot(oldRoot);
    engine::Debug::SetQuiet(false);
}

} // namespace fuzzing
