#pragma once

#include "scene/SceneContext.h"

namespace engine {
class ScriptedInputSource;
}

namespace beadloom {

class CoinsManager;
class Monkey;
class PlayInvariants;
struct CollectionParts;

// The random player and its invariant checks, when the run asks for them (--monkey) and the
// input is scripted. The player's stream is seeded from a copy of the game's, so the game's own
// random numbers stay as they were.
struct MonkeyParts {
    Monkey* monkey = nullptr;
    PlayInvariants* invariants = nullptr;
};
MonkeyParts BuildMonkey(const SceneContext& ctx, engine::ScriptedInputSource* input, CoinsManager& coins,
                        const CollectionParts& collection);

} // namespace beadloom
