/*
 * Swings the needle from the global clock and remembers the zone it last touched, whose multiplier
 * ReturnMultiplier reports. Once stopped, it stays still until the component is enabled again.
 */
#include "economy/MultiplierNeedle.h"

#include "economy/BonusMultiplier.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

namespace beadloom {

float MultiplierNeedle::PingPong(float v, float length) {
    if (length <= 0.0f) {
        return 0.0f;
    }
    const float period = 2.0f * length;
    // With length 70 the period is 140: v = 100 gives r = 100 and 70 - 30 = 40, and v = -10 gives
    // r = 130 and 70 - 60 = 10.
    const float r = std::clamp(v - period * std::floor(v / period), 0.0f, period);
    return length - std::abs(r - length);
}

int MultiplierNeedle::ReturnMultiplier(bool stopNeedle) {
    if (stopNeedle) {
        _rotate = false;
    }
    const BonusMultiplier* zone = _script.Get();
    return zone != nullptr ? zone->Multiplier() : 1;
}

void MultiplierNeedle::OnEnable() {
    _rotate = true;
}

void MultiplierNeedle::Update() {
    if (!_rotate) {
        return;
    }
    const float p = PingPong(engine::Time::time() * rotationSpeed, maxRotation);
    transform().SetLocalEulerAngles({0.0f, 0.0f, -p});
}

void MultiplierNeedle::OnTriggerEnter(engine::Collider& other) {
    const engine::Transform* parent = other.transform().Parent();
    // A volume without a parent, or whose parent has no BonusMultiplier, clears the zone, and the
    // multiplier falls back to 1.
    _script = parent != nullptr ? parent->gameObject().GetComponent<BonusMultiplier>() : nullptr;
}

} // namespace beadloom
