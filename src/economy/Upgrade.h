#pragma once

#include <string>

namespace beadloom {

// One level of an upgrade track: what it costs, what it gives (seconds between two sucked beads on
// the suck-delay track, the income multiplier on the income track) and, for the suck-delay track,
// the text the panel shows in front of " Beads/Sec".
struct Upgrade {
    int cost = 0;
    float upgrade = 0.0f;
    std::string text;

    Upgrade() = default;
    Upgrade(int costValue, float upgradeValue) : cost(costValue), upgrade(upgradeValue) {}
    Upgrade(int costValue, float upgradeValue, std::string textValue)
        : cost(costValue), upgrade(upgradeValue), text(std::move(textValue)) {}
};

} // namespace beadloom
