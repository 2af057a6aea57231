#pragma once

#include "engine/Component.h"

#include <string>

namespace engine {
class Haptics;
}

namespace beadloom {

// Fires every haptic pulse of the game: the hub's SendHaptic(name) and a "Medium" pulse on
// LevelWon. Names: "Light", "Medium", "Warning"; any other name is a debug line and a warning
// pulse instead. A request within hapticsDelay seconds (scaled frame time) of the last pulse is
// dropped, not queued. Pulses start from the saved option ("Haptics" = 1) and follow
// EnableHaptics at once. Every pulse fired counts in RunStats::hapticsPlayed.
class HapticsManager : public engine::Component {
public:
    // Settings (the scene).
    float hapticsDelay = 0.1f;
    engine::Haptics* haptics = nullptr; // outlives the scene; null: pulses are only counted

    void PlayHaptic(const std::string& name);
    void EnableHaptics(bool toggle);
    bool Vibrate() const { return _vibrate; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void LevelWon();

    double _currentDelayTimer = 0.0;
    bool _vibrate = true;
};

} // namespace beadloom
