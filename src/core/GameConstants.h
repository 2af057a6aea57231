#pragma once

namespace beadloom {

// Fixed numbers of the coin effect. The coin fly-up itself takes the counts and speeds it uses from
// the scene's settings.
struct GameConstants {
    static constexpr int COINSTOSPAWNPERLEVEL = 5;
    static constexpr float COINCOLLECTIONSPEED = 200.0f; // world units per second
};

} // namespace beadloom
