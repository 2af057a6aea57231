#pragma once

#include "engine/ui/Sprite.h"

#include <glm/vec4.hpp>

#include <map>
#include <string>
#include <string_view>

namespace engine {

// The game's UI sprites ("Sprites/UI/<name>"), with the nine-slice borders listed in
// "Sprites/UI/slices.json". Textures are shared through the asset cache; a missing sprite gives
// an empty Sprite (the image then draws its plain colour) and a warning from the loader.
class SpriteLibrary {
public:
    static Sprite Get(std::string_view name);

    using Borders = std::map<std::string, glm::vec4, std::less<>>;
    // The borders of a slices document ({"sprites": {"<name>": {"border": [l, b, r, t]}, ...}}):
    // every border is four finite, non-negative numbers of pixels. A document that does not parse
    // or has no "sprites" object gives no borders; an entry that is not well-formed is left out
    // (its sprite is drawn without borders). Both are warnings naming `file` (and the sprite).
    static Borders ParseSlices(std::string_view text, std::string_view file);
};

} // namespace engine
