#include "scene/AutoPlayerBuilder.h"

#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/InputColor.h"
#include "gameplay/PipeControl.h"
#include "scene/AutoPlayer.h"

namespace beadloom {

AutoPlayer* BuildAutoPlayer(const SceneContext& ctx, engine::ScriptedInputSource* input, PipeControl& tube,
                            engine::GameObject& paletteContent) {
    if (!ctx.services.autoplay || input == nullptr) {
        return nullptr;
    }
    const auto& floor = ctx.settings.floor;
    auto& player = ctx.scene.CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
    player.input = input;
    player.tube = &tube;
    player.floorPoint = floor.center + glm::vec3(0, 0, -floor.depth * 0.3f);
    engine::Canvas* uiCanvas = ctx.canvases.game;
    engine::GameObject* content = &paletteContent;
    // The buttons as a person sees them: colour, centre on the screen, still selectable.
    player.palette = [uiCanvas, content]() {
        std::vector<AutoPlayer::PaletteButton> out;
        for (engine::Transform* child : content->transform().Children()) {
            const auto* button = child->gameObject().GetComponent<InputColor>();
            if (button == nullptr || !child->gameObject().ActiveInHierarchy()) {
                continue;
            }
            const auto corners = engine::RectTransform::Of(child->gameObject()).GetWorldCorners();
            const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
            const glm::vec4 screen = uiCanvas->CanvasToScreen() * glm::vec4(centre, 1.0f);
            out.push_back({button->MyColor(), {screen.x, screen.y}, !button->IsCompleted()});
        }
        return out;
    };
    return &player;
}

} // namespace beadloom
