/*
 * Prepares what the rest of the scene relies on: the global collision switches and default font
 * first, then the physics world, the input source, the event system and, with a renderer, the
 * drawing systems. The player data object comes last. The collision and font settings are static,
 * so they outlast one scene, which is why the first are reset and the second is loaded just once.
 */
#include "scene/SystemsBuilder.h"

#include "core/PlayerDataManager.h"
#include "engine/Application.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/input/SdlInputSource.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdfFont.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "gameplay/PelletMove.h"
#include "scene/SceneLayers.h"

#include <memory>

namespace beadloom {

SystemsParts BuildSystems(const SceneContext& ctx) {
    engine::Scene& scene = ctx.scene;
    const SceneServices& services = ctx.services;
    // The reset must come before the switches below, or it would wipe them.
    engine::Physics::ResetLayerCollisions();
    engine::Physics::IgnoreLayerCollision(PelletMove::kFlightLayer, kMouthLayer);
    engine::Physics::IgnoreLayerCollision(PelletMove::kFlightLayer, kBeadLayer);
    engine::Physics::IgnoreLayerCollision(kMouthLayer, kInputLayer);
    // Cuts these three layers off from all 32 layers, themselves included.
    for (int layer = 0; layer < 32; ++layer) {
        engine::Physics::IgnoreLayerCollision(kTubeLayer, layer);
        engine::Physics::IgnoreLayerCollision(kNeedleLayer, layer);
        engine::Physics::IgnoreLayerCollision(kZoneLayer, layer);
    }
    // Gives back the one pair the loop took away, so it has to follow the loop.
    engine::Physics::IgnoreLayerCollision(kNeedleLayer, kZoneLayer, false);
    if (engine::Text::DefaultFont() == nullptr) {
        engine::Text::SetDefaultFont(engine::SdfFont::Load(ctx.settings.hud.font));
        if (engine::Text::DefaultFont() == nullptr) {
            // Every label of the game needs it: refuse to start rather than show a wordless game.
            engine::Application::Quit(3, "the font \"" + ctx.settings.hud.font +
                                             "\" is missing or unusable (see the log)");
        }
    }

    SystemsParts parts;
    engine::PhysicsWorld::For(scene);
    std::unique_ptr<engine::IInputSource> source;
    if (services.window != nullptr && !services.autoplay && !services.monkey) {
        source = std::make_unique<engine::SdlInputSource>(*services.window);
    } else {
        auto s = std::make_unique<engine::ScriptedInputSource>(
            glm::vec2(engine::Screen::Width(), engine::Screen::Height()));
        // The pointer is taken before the move: ownership passes on to the input system, but the
        // object stays where it is, so the pointer still refers to it.
        parts.scripted = s.get();
        source = std::move(s);
    }
    scene.AddSystem<engine::InputSystem>(std::move(source));
    scene.AddSystem<engine::EventSystem>(scene);
    if (services.renderer != nullptr) {
        auto& render = scene.AddSystem<engine::RenderSystem>(scene, *services.renderer);
        scene.AddSystem<engine::UiRenderer>(scene).AttachTo(render);
    }
    scene.CreateGameObject("PlayerData").AddComponent<PlayerDataManager>();
    return parts;
}

} // namespace beadloom
