#pragma once

namespace beadloom {

// Physics and ray-cast layers of the main scene (the collision matrix is set in BuildSystems).
inline constexpr int kBeadLayer = 3;
inline constexpr int kInputLayer = 8; // what the drag ray hits: the floor
inline constexpr int kMouthLayer = 9;
inline constexpr int kTubeLayer = 13;   // beads inside the tube: they touch nothing
inline constexpr int kNeedleLayer = 14; // the win screen's needle: meets only the zones
inline constexpr int kZoneLayer = 15;   // the multiplier zones under the needle

// Canvas units of one picture cell on the picture's world-space canvas.
inline constexpr float kPixelUnits = 40.0f;

} // namespace beadloom
