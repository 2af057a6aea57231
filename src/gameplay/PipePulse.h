#pragma once

#include "engine/Component.h"
#include "engine/Scene.h"
#include "engine/tween/CatmullRomPath.h"

namespace engine {
class Transform;
}

namespace beadloom {

// A coloured pulse that runs along the tube each time a bead enters it, at most one per
// spawnDelay seconds (scaled frame time; the timer has no lower bound). A pulse is made from
// pipePulseTemplate as a child of this object, takes GameData::currentColorSelected on its
// renderers, runs the spline from 0 % to 100 % of its length in pulseMoveDelay seconds, linear,
// turned along its way, and ends on the last anchor (PipePulseDestroy).
class PipePulse : public engine::Component {
public:
    // Settings (the scene).
    float spawnDelay = 0.5f;
    float pulseMoveDelay = 0.4f;
    engine::Template pipePulseTemplate;
    // Points in this object's local space (the spline moves with the tube).
    engine::CatmullRomPath spline;
    engine::Transform* lastSplineAnchor = nullptr;

    void SpawnPulse();
    // Pulses made so far (for tests and the report).
    int PulsesSpawned() const { return _spawned; }

protected:
    void Start() override;
    void Update() override;

private:
    double _currentTimer = 0.0;
    int _spawned = 0;
};

} // namespace beadloom
