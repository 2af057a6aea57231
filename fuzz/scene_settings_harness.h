#pragma once

// What the scene settings fuzz target checks, shared with the replay of its corpus in the tests:
// any bytes parse without crashing or throwing, and what was read writes back and reads again to
// the same settings (nothing accepted is out of shape), with the pool size in its range.

#include "scene/MainSceneSettings.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace fuzzing {

inline void RunSceneSettings(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const beadloom::MainSceneSettings s = beadloom::MainSceneSettings::Parse(text, "fuzz");
    const nlohmann::json written = s.ToJson();
    const std::string again = written.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (beadloom::MainSceneSettings::Parse(again, "fuzz").ToJson() != written) {
        std::abort(); // a value was accepted that does not survive being written back
    }
    if (s.beads.poolSize < 1 || s.beads.poolSize > 5000) {
        std::abort();
    }
}

} // namespace fuzzing
