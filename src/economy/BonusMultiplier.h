#pragma once

#include "engine/Component.h"

namespace beadloom {

// One multiplier zone under the needle; its trigger volume is a child object.
class BonusMultiplier : public engine::Component {
public:
    int multiplier = 1;
    int Multiplier() const { return multiplier; }
};

} // namespace beadloom
