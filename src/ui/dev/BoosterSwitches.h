#pragma once

#include "core/BoosterType.h"

namespace beadloom {

// What the development panel needs of the timed boosters: whether one runs, and switching it on
// (as if its video had been watched) or off (as if its time had run out). The booster code
// implements it; the scene hands the implementation to the panel.
class BoosterSwitches {
public:
    virtual ~BoosterSwitches() = default;
    virtual bool IsBoosterActive(BoosterType type) const = 0;
    virtual void SetBoosterActive(BoosterType type, bool active) = 0;
};

} // namespace beadloom
