#pragma once

// One fuzz input for the collection file reader: the bytes are a cat.vac. The reader must never
// crash, and what it accepts must survive a write and a second read unchanged.

#include "collection/NrbfReader.h"
#include "collection/NrbfWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace fuzzing {

inline void RunCollectionFile(const uint8_t* data, size_t size) {
    std::vector<beadloom::CategoriesData> out;
    std::string error;
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    if (!beadloom::NrbfReader::Read(bytes, out, error)) {
        if (error.empty()) {
            std::abort();
        }
        return;
    }
    std::vector<beadloom::CategoriesData> again;
    if (!beadloom::NrbfReader::Read(beadloom::NrbfWriter::Write(out), again, error) || again != out) {
        std::abort();
    }
}

} // namespace fuzzing
