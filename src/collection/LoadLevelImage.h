#pragma once

#include "engine/Component.h"

namespace beadloom {

// A tile's tap action: the haptic "Light" and the sound "colorSelect" at once, then 0.5 s later
// LoadLevelFromCollections with the tile object's name (the picture's imageID). Two taps within
// the delay ask twice.
class LoadLevelImage : public engine::Component {
public:
    static constexpr float kDelaySeconds = 0.5f;
    void LoadLevel();

private:
    engine::Routine LoadAfterDelay();
};

} // namespace beadloom
