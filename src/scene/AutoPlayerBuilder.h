#pragma once

#include "scene/SceneContext.h"

namespace engine {
class ScriptedInputSource;
}

namespace beadloom {

class AutoPlayer;
class PipeControl;
struct CollectionParts;

// The built-in player, when the run asks for it and the input is scripted: it drives the tube
// from the floor and taps the palette's buttons (found under `paletteContent`, in view inside
// `paletteViewport`) on the game canvas, and visits the collection browser through its buttons and
// tiles. Returns null when there is none.
AutoPlayer* BuildAutoPlayer(const SceneContext& ctx, engine::ScriptedInputSource* input, PipeControl& tube,
                            engine::GameObject& paletteContent, engine::GameObject& paletteViewport,
                            const CollectionParts& collection);

} // namespace beadloom
