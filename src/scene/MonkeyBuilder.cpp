/*
 * Puts the random player and its per-frame checks on one game object, so they share its lifetime.
 * Nothing is created unless the run asks for the monkey and has a scripted input; both returned
 * pointers then stay null, so callers must test them.
 */
#include "scene/MonkeyBuilder.h"

#include "economy/CoinsManager.h"
#include "engine/Scene.h"
#include "engine/platform/Window.h"
#include "scene/CollectionBuilder.h"
#include "scene/Monkey.h"
#include "scene/PlayInvariants.h"

namespace beadloom {

MonkeyParts BuildMonkey(const SceneContext& ctx, engine::ScriptedInputSource* input, CoinsManager& coins,
                        const CollectionParts& collection) {
    MonkeyParts parts;
    if (!ctx.services.monkey || input == nullptr) {
        return parts;
    }
    engine::GameObject& go = ctx.scene.CreateGameObject("Monkey");
    parts.monkey = &go.AddComponent<Monkey>();
    parts.monkey->input = input;
    // The draw below advances only this local copy; binding a reference to the shared generator
    // would shift the game's later draws.
    engine::Random copy = engine::Random::Shared();
    parts.monkey->random.Seed(copy.NextU32() ^ 0x404E4B3Eu);
    if (engine::Window* window = ctx.services.window; window != nullptr && !window->IsOffscreen()) {
        // Only a window on a display: headless and offscreen runs (tests, screenshots) keep
        // their size.
        parts.monkey->resizeWindow = [window](int width, int height) { window->SetSize(width, height); };
    }
    parts.invariants = &go.AddComponent<PlayInvariants>();
    parts.invariants->coins = &coins;
    parts.invariants->collection = collection.collection;
    return parts;
}

} // namespace beadloom
