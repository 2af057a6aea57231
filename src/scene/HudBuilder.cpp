#include "scene/HudBuilder.h"

#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "scene/LevelHud.h"
#include "scene/SaveNoticeTemplates.h"

namespace beadloom {

namespace {

void Place(engine::GameObject& go, const UiPlacement& p) {
    engine::RectTransform::Of(go).Place(p.anchor, p.size, p.position);
}

} // namespace

HudParts BuildHud(const SceneContext& ctx) {
    engine::Scene& scene = ctx.scene;
    const auto& h = ctx.settings.hud;
    engine::GameObject& ui = ctx.canvases.game->gameObject();
    HudParts parts;

    engine::GameObject& tagObject = scene.CreateGameObject("NameTag", &ui.transform());
    auto& tagBackground = tagObject.AddComponent<engine::Image>();
    tagBackground.sprite = engine::SpriteLibrary::Get(h.nameTag.sprite);
    tagBackground.type = engine::Image::Type::Sliced;
    tagBackground.raycastTarget = false;
    Place(tagObject, h.nameTag.place);
    engine::GameObject& tagTextObject = scene.CreateGameObject("NameTagText", &tagObject.transform());
    auto& tagText = tagTextObject.AddComponent<engine::Text>();
    tagText.fontSize = h.nameTag.fontSize;
    tagText.raycastTarget = false;
    engine::RectTransform::Of(tagTextObject).FillParent();
    parts.nameTagBackground = &tagBackground;
    parts.nameTagText = &tagText;

    engine::GameObject& progressBack = scene.CreateGameObject("ProgressBar", &ui.transform());
    auto& back = progressBack.AddComponent<engine::Image>();
    back.sprite = engine::SpriteLibrary::Get(h.progressBar.sprite);
    back.type = engine::Image::Type::Sliced;
    back.color = h.progressBar.color;
    back.raycastTarget = false;
    Place(progressBack, h.progressBar.place);
    engine::GameObject& progressFill = scene.CreateGameObject("ProgressFill", &progressBack.transform());
    auto& fill = progressFill.AddComponent<engine::Image>();
    fill.type = engine::Image::Type::Filled;
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    fill.raycastTarget = false;
    engine::RectTransform::Of(progressFill).Place({0.5f, 0.5f}, h.progressBar.fillSize);
    parts.progressFill = &fill;

    engine::GameObject& labelObject = scene.CreateGameObject("LevelLabel", &ui.transform());
    auto& label = labelObject.AddComponent<engine::Text>();
    label.fontSize = h.levelLabel.fontSize;
    label.color = h.levelLabel.color;
    label.outlineColor = h.levelLabel.outlineColor;
    label.outlineWidth = h.levelLabel.outlineWidth;
    label.raycastTarget = false;
    Place(labelObject, h.levelLabel.place);
    parts.levelLabel = &label;

    parts.hud = &ui.AddComponent<LevelHud>();
    parts.hud->levelLabel = &label;
    parts.hud->progressFill = &fill;
    scene.Instantiate(SaveNoticeTemplates::SaveNotice(h.saveNotice), &ui.transform());
    return parts;
}

} // namespace beadloom
