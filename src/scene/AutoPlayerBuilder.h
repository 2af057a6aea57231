#pragma once

#include "scene/SceneContext.h"

namespace engine {
class ScriptedInputSource;
}

namespace beadloom {

class AutoPlayer;
class PipeControl;

// The built-in player, when the run asks for it and the input is scripted: it drives the tube
// from the floor and taps the palette's buttons (found under `paletteContent`, in view inside
// `paletteViewport`) on the game canvas. Returns null when there is none.
AutoPlayer* BuildAutoPlayer(const SceneContext& ctx, engine::ScriptedInputSource* input, PipeControl& tube,
                            engine::GameObject& paletteContent, engine::GameObject& paletteViewport);

} // namespace beadloom
