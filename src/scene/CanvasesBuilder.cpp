/*
 * Creates the game and slide canvases as separate objects, each with its own sort order from the
 * settings, so which one draws on top is decided there and not by creation order.
 */
#include "scene/CanvasesBuilder.h"

#include "engine/Scene.h"
#include "engine/ui/Canvas.h"

namespace beadloom {

MainCanvases BuildCanvases(const SceneContext& ctx) {
    MainCanvases c;
    engine::GameObject& game = ctx.scene.CreateGameObject("GameCanvas");
    c.game = &game.AddComponent<engine::Canvas>();
    c.game->sortOrder = ctx.settings.hud.sortOrder;
    engine::GameObject& slide = ctx.scene.CreateGameObject("SlideCanvas");
    c.slide = &slide.AddComponent<engine::Canvas>();
    c.slide->sortOrder = ctx.settings.tutorial.sortOrder;
    return c;
}

} // namespace beadloom
