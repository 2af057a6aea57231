/*
 * Returns a builder that holds its own copy of the look, so it can run after the caller's look is
 * gone. A run creates a root carrying the polling component and, below it, the panel with its
 * text.
 */
#include "scene/SaveNoticeTemplates.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "scene/SaveNotice.h"

namespace beadloom {

engine::Template SaveNoticeTemplates::SaveNotice(SaveNoticeLook look) {
    return [look](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& root = scene.CreateGameObject("SaveNotice", parent);
        engine::RectTransform::Of(root).FillParent();

        engine::GameObject& panel = scene.CreateGameObject("Panel", &root.transform());
        auto& background = panel.AddComponent<engine::Image>();
        background.sprite = engine::SpriteLibrary::Get("Button");
        background.type = engine::Image::Type::Sliced;
        background.color = look.background;
        background.raycastTarget = false;
        engine::RectTransform::Of(panel).Place({0.5f, 1.0f}, look.size, look.position);

        engine::GameObject& words = scene.CreateGameObject("Text", &panel.transform());
        auto& text = words.AddComponent<engine::Text>();
        text.text = kMessage;
        text.fontSize = look.fontSize;
        text.color = look.textColor;
        text.raycastTarget = false;
        engine::RectTransform::Of(words).FillParent();

        // Just the panel is hidden: the component sits on the root, which has to stay active for
        // its updates to bring the panel back.
        panel.SetActive(false);
        // The namespace is spelled out because the bare name means this member function here.
        root.AddComponent<beadloom::SaveNotice>().panel = &panel;
        return root;
    };
}

} // namespace beadloom
