#pragma once

#include "scene/SceneContext.h"

namespace engine {
class ScriptedInputSource;
}

namespace beadloom {

class AutoPlayer;
class PipeControl;
struct CollectionParts;
struct ScreensParts;

// The built-in player, when the run asks for it and the input is scripted: it drives the tube
// from the floor and taps the palette's buttons (found under `paletteContent`, in view inside
// `paletteViewport`) on the game canvas. Through the screens it taps Play on the start screen and,
// once the next-level panel has faded in, a claim: the rewarded one about a third of the time when
// a video is ready (a seeded choice of its own, so the game's random stream is untouched), else
// the plain one once it shows. It visits the collection browser through its buttons and tiles.
// Returns null when there is none.
AutoPlayer* BuildAutoPlayer(const SceneContext& ctx, engine::ScriptedInputSource* input, PipeControl& tube,
                            engine::GameObject& paletteContent, engine::GameObject& paletteViewport,
                            const ScreensParts& screens, const CollectionParts& collection);

} // namespace beadloom
