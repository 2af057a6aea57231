#pragma once

#include "engine/ui/Sprite.h"

#include <string_view>

namespace engine {

// The game's UI sprites ("Sprites/UI/<name>"), with the nine-slice borders listed in
// "Sprites/UI/slices.json". Textures are shared through the asset cache; a missing sprite gives
// an empty Sprite (the image then draws its plain colour) and a warning from the loader.
class SpriteLibrary {
public:
    static Sprite Get(std::string_view name);
};

} // namespace engine
