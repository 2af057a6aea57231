#include "scene/AutoPlayerBuilder.h"

#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/InputColor.h"
#include "gameplay/PipeControl.h"
#include "scene/AutoPlayer.h"

namespace beadloom {

AutoPlayer* BuildAutoPlayer(const SceneContext& ctx, engine::ScriptedInputSource* input, PipeControl& tube,
                            engine::GameObject& paletteContent, engine::GameObject& paletteViewport) {
    if (!ctx.services.autoplay || input == nullptr) {
        return nullptr;
    }
    const auto& floor = ctx.settings.floor;
    auto& player = ctx.scene.CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
    player.input = input;
    player.tube = &tube;
    player.floorPoint = floor.center + glm::vec3(0, 0, -floor.depth * 0.3f);
    player.floorCenter = floor.center;
    player.floorHalfSize = {floor.width / 2, floor.depth / 2};
    engine::Canvas* uiCanvas = ctx.canvases.game;
    engine::GameObject* content = &paletteContent;
    engine::GameObject* viewport = &paletteViewport;
    // The buttons as a person sees them: colour, centre on the screen, still selectable, in view.
    player.palette = [uiCanvas, content, viewport]() {
        std::vector<AutoPlayer::PaletteButton> out;
        const auto view = engine::RectTransform::Of(*viewport).GetWorldCorners();
        for (engine::Transform* child : content->transform().Children()) {
            const auto* button = child->gameObject().GetComponent<InputColor>();
            if (button == nullptr || !child->gameObject().ActiveInHierarchy()) {
                continue;
            }
            const auto corners = engine::RectTransform::Of(child->gameObject()).GetWorldCorners();
            const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
            const glm::vec4 screen = uiCanvas->CanvasToScreen() * glm::vec4(centre, 1.0f);
            const bool visible = centre.x > view[0].x && centre.x < view[2].x;
            out.push_back({button->MyColor(), {screen.x, screen.y}, !button->IsCompleted(), visible});
        }
        return out;
    };
    return &player;
}

} // namespace beadloom
