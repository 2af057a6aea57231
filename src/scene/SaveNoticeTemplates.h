#pragma once

#include "engine/Color.h"
#include "engine/Scene.h"

#include <glm/vec2.hpp>

namespace beadloom {

// The look of the "Progress can't be saved" notice, in canvas units (1080 x 1920 reference).
struct SaveNoticeLook {
    glm::vec2 size{640.0f, 84.0f};
    glm::vec2 position{0.0f, -230.0f}; // from the top centre, below the progress bar
    float fontSize = 40.0f;
    engine::Color background{1.0f, 224 / 255.0f, 179 / 255.0f, 242 / 255.0f}; // soft amber
    engine::Color textColor{115 / 255.0f, 64 / 255.0f, 38 / 255.0f, 1.0f};
};

class SaveNoticeTemplates {
public:
    static constexpr const char* kMessage = "Progress can't be saved";

    // "SaveNotice" (fills its parent, holds the SaveNotice) > "Panel" (a rounded backing, hidden
    // while saving works) > "Text". Nothing of it takes taps.
    static engine::Template SaveNotice(SaveNoticeLook look = {});
};

} // namespace beadloom
