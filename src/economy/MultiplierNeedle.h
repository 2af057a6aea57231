#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace beadloom {

class BonusMultiplier;

// The win screen's swinging needle. While swinging its local rotation is (0, 0, -p) degrees with
// p = PingPong(time since start x rotationSpeed, maxRotation). Its trigger volume meeting a zone's
// volume makes that zone's BonusMultiplier (on the volume's parent) the current one.
class MultiplierNeedle : public engine::Component {
public:
    float rotationSpeed = 90.0f; // degrees per second
    float maxRotation = 70.0f;   // degrees

    // Stops the needle when asked; the multiplier of the zone last entered, 1 before any.
    int ReturnMultiplier(bool stopNeedle);
    bool Rotating() const { return _rotate; }

    // L - |r - L| with r = v mod 2L clamped to [0, 2L].
    static float PingPong(float v, float length);

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool _rotate = false;
    engine::Handle<BonusMultiplier> _script; // kept from earlier wins
};

} // namespace beadloom
