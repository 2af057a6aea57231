#pragma once

#include "scene/MainSceneSettings.h"
#include "scene/SceneServices.h"

namespace engine {
class Scene;
}

namespace beadloom {

// Builds the main scene out of one builder per feature; this function is the list of builder
// calls and the wiring between them.
//
// The pattern, for a feature that adds to the scene:
//   - `scene/<Feature>Builder.h/.cpp` declares `struct <Feature>Parts` (pointers to the objects
//     and components others wire to; valid while the scene lives) and
//     `<Feature>Parts Build<Feature>(const SceneContext& ctx, <parts of other features it needs>)`.
//   - Its values come from `ctx.settings` (one section of Settings/scene per feature, read in
//     MainSceneSettings), never from literals in the builder.
//   - UI hierarchies are built by `<Feature>Templates` in the feature's own library
//     (gameplay/PaletteTemplates, gameplay/TutorialTemplates): static functions that take a
//     `*Look` struct of sizes and texts; the look's values live in the settings. Scene-only UI
//     (the HUD) is built by its builder from the same kind of settings.
//   - Screen-space UI goes under `ctx.canvases`; a new canvas goes in BuildCanvases.
//   - Add one call below, in build order (creation order is update order), and its wiring.
void BuildMainScene(engine::Scene& scene, const SceneServices& services, const MainSceneSettings& settings);

} // namespace beadloom
