#pragma once

// One fuzz input for the collections document: the bytes are XMLs/collections.xml. It goes
// through the real reader and the shipped collection built from it (the same path as a player's
// own --resources folder). Nothing may crash, and what the game builds keeps its promises: every
// picture sits in the category it names and starts not completed, and the collection can be
// saved and read back unchanged (a shipped collection whose save file the game would reject at
// the next start would lose every completion). A picture listed twice is kept twice (the model
// marks only the first; --check-content reports it). Each run works in a folder of its own and
// removes it.

#include "collection/NrbfReader.h"
#include "collection/NrbfWriter.h"
#include "collection/ShippedCollection.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "level/XMLLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzzing {

inline void RequireCollection(bool condition) {
    if (!condition) {
        std::abort();
    }
}

inline void RunCollectionsDocument(const uint8_t* data, size_t size) {
    static unsigned long run = 0;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("beadloom_fuzz_collections_" + std::to_string(::getpid()) + "_" + std::to_string(run++));
    std::filesystem::create_directories(root / "XMLs");
    {
        std::ofstream(root / "XMLs" / "collections.xml", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    engine::Debug::SetQuiet(true);
    const std::filesystem::path oldRoot = engine::Resources::Root();
    engine::Resources::SetRoot(root);
    beadloom::XMLLoader::Clear();
    const std::vector<beadloom::CategoriesData> shipped = beadloom::ShippedCollection::Build();
    for (const beadloom::CategoriesData& category : shipped) {
        for (const beadloom::CollectionImageData& picture : category.collectionData) {
            RequireCollection(picture.categoryID == category.categoryID);
            RequireCollection(!picture.isCompleted);
        }
    }
    std::vector<beadloom::CategoriesData> again;
    std::string error;
    RequireCollection(beadloom::NrbfReader::Read(beadloom::NrbfWriter::Write(shipped), again, error));
    RequireCollection(again == shipped);

    beadloom::XMLLoader::Clear();
    engine::Resources::SetRoot(oldRoot);
    engine::Debug::SetQuiet(false);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

} // namespace fuzzing
