#pragma once

// Fuzz inputs for the UI sprites' nine-slice borders document. Any bytes are read without
// crashing or throwing; a document that does not parse gives no borders; every border kept is
// four finite, non-negative numbers under a name the document lists.

#include "engine/Debug.h"
#include "engine/ui/SpriteLibrary.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace fuzzing {

inline void RequireSlices(bool condition) {
    if (!condition) {
        std::abort();
    }
}

inline void RunSpriteSlices(const uint8_t* data, size_t size) {
    engine::Debug::SetQuiet(true);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto borders = engine::SpriteLibrary::ParseSlices(text, "fuzz");
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        RequireSlices(borders.empty());
    }
    for (const auto& [name, b] : borders) {
        for (int k = 0; k < 4; ++k) {
            RequireSlices(std::isfinite(b[k]) && b[k] >= 0.0f);
        }
        // Every border kept is one the document lists under its name.
        RequireSlices(doc.is_object() && doc.contains("sprites") && doc["sprites"].contains(name));
    }
    engine::Debug::SetQuiet(false);
}

} // namespace fuzzing
