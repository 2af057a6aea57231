/*
 * Adds the name tag and the save notice to the game canvas, which must already exist. The tag is a
 * background image with a text child; both are returned so that other code can fill and show them,
 * while the notice is instantiated from a template and not returned.
 */
#include "scene/HudBuilder.h"

#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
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
    // Slicing keeps the sprite's borders unstretched at whatever size the settings give the tag.
    tagBackground.type = engine::Image::Type::Sliced;
    // The tag only displays, so neither it nor its text may catch taps meant for what lies
    // beneath.
    tagBackground.raycastTarget = false;
    Place(tagObject, h.nameTag.place);
    engine::GameObject& tagTextObject = scene.CreateGameObject("NameTagText", &tagObject.transform());
    auto& tagText = tagTextObject.AddComponent<engine::Text>();
    tagText.fontSize = h.nameTag.fontSize;
    tagText.raycastTarget = false;
    engine::RectTransform::Of(tagTextObject).FillParent();
    parts.nameTagBackground = &tagBackground;
    parts.nameTagText = &tagText;

    scene.Instantiate(SaveNoticeTemplates::SaveNotice(h.saveNotice), &ui.transform());
    return parts;
}

} // namespace beadloom
