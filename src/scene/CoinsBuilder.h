#pragma once

#include "scene/SceneContext.h"

namespace beadloom {

class CoinsManager;

// The coin counter ("coins"): its own canvas above the screens with the counter (a pill with the
// coin and the balance), the point the coins burst from, and the CoinsManager with its fly-up.
// A coinsDivider below 1 or coinsToSpawn below 1 stops the scene (exit code 3): with them no
// award could ever be counted.
struct CoinsParts {
    CoinsManager* manager = nullptr;
    engine::GameObject* counter = nullptr;
};
CoinsParts BuildCoins(const SceneContext& ctx);

} // namespace beadloom
