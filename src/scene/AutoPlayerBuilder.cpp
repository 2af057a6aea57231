#include "scene/AutoPlayerBuilder.h"

#include "core/GameData.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/InputColor.h"
#include "gameplay/PipeControl.h"
#include "scene/AutoPlayer.h"
#include "scene/ScreensBuilder.h"
#include "ui/UIFunctionality.h"
#include "ui/UIUpdates.h"

#include <memory>
#include <random>

namespace beadloom {

AutoPlayer* BuildAutoPlayer(const SceneContext& ctx, engine::ScriptedInputSource* input, PipeControl& tube,
                            engine::GameObject& paletteContent, engine::GameObject& paletteViewport,
                            const ScreensParts& screens) {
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
    engine::Canvas* screensCanvas = screens.canvas;
    auto centreOf = [screensCanvas](const engine::GameObject& go) {
        const auto corners = engine::RectTransform::Of(const_cast<engine::GameObject&>(go)).GetWorldCorners();
        const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
        const glm::vec4 screen = screensCanvas->CanvasToScreen() * glm::vec4(centre, 1.0f);
        return glm::vec2(screen.x, screen.y);
    };
    struct Choice {
        std::mt19937 random{20240611u};
        engine::Handle<engine::GameObject> decidedFor; // the plain button of the win decided on
        int decidedLevel = -1;
        bool rewarded = false;
    };
    auto choice = std::make_shared<Choice>();
    engine::Handle<UIUpdates> updates = screens.updates;
    engine::Handle<UIFunctionality> functionality = screens.functionality;
    engine::Handle<engine::Button> play = screens.play;
    engine::Handle<engine::Button> rewardedClaim = screens.rewardedClaim;
    engine::Handle<engine::Button> plainClaim = screens.plainClaim;
    player.screenTap = [=]() -> std::optional<glm::vec2> {
        const UIUpdates* u = updates.Get();
        const UIFunctionality* f = functionality.Get();
        if (u == nullptr || f == nullptr || screensCanvas == nullptr) {
            return std::nullopt;
        }
        if (const engine::Button* p = play.Get(); p != nullptr && p->gameObject().ActiveInHierarchy()) {
            return centreOf(p->gameObject());
        }
        if (!u->NextLevelPanelShown() || f->Awarded()) {
            return std::nullopt;
        }
        const auto* group = u->screens.size() > 5 && u->screens[5].Get() != nullptr
                                ? u->screens[5].Get()->GetComponent<engine::CanvasGroup>()
                                : nullptr;
        if (group != nullptr && group->alpha < 0.99f) {
            return std::nullopt; // still fading in
        }
        if (choice->decidedLevel != GameData::currentLevel || !f->NextButtonClicked()) {
            if (choice->decidedLevel != GameData::currentLevel) {
                choice->decidedLevel = GameData::currentLevel;
                choice->rewarded = std::uniform_int_distribution<int>(0, 2)(choice->random) == 0;
            }
        }
        const engine::Button* r = rewardedClaim.Get();
        if (choice->rewarded && !f->NextButtonClicked() && u->rewardedAvailable && u->rewardedAvailable() &&
            r != nullptr && r->gameObject().ActiveInHierarchy()) {
            return centreOf(r->gameObject());
        }
        const engine::Button* plain = plainClaim.Get();
        if (plain != nullptr && u->PlainClaimShown()) {
            return centreOf(plain->gameObject());
        }
        return std::nullopt;
    };
    return &player;
}

} // namespace beadloom
