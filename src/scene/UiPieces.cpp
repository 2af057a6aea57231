/*
 * Makes UI objects under a given parent, adds their image, text or button component, and places
 * them by anchor, size and position. The Full variants reuse the plain ones and then stretch the
 * result over the parent. Buttons get a scaling press effect, and the caller adds labels, icons
 * and listeners to the returned object.
 */
#include "scene/UiPieces.h"

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace beadloom {

namespace {

void Place(engine::GameObject& go, const UiPlacement& p) {
    engine::RectTransform::Of(go).Place(p.anchor, p.size, p.position);
}

} // namespace

// Pointer hits are off unless asked for, so decorations do not take taps meant for what lies
// beneath.
engine::Image& UiPieces::Image(engine::Transform& parent, const std::string& name, std::string_view sprite,
                               engine::Color color, const UiPlacement& place, bool raycast) {
    engine::GameObject& go = scene.CreateGameObject(name, &parent);
    auto& image = go.AddComponent<engine::Image>();
    image.SetSprite(sprite);
    image.color = color;
    image.raycastTarget = raycast;
    Place(go, place);
    return image;
}

engine::Image& UiPieces::FullImage(engine::Transform& parent, const std::string& name,
                                   std::string_view sprite, engine::Color color, bool raycast) {
    engine::Image& image = Image(parent, name, sprite, color, {}, raycast);
    // Replaces the empty placement passed above, so the stretch has to come after the image is
    // made.
    engine::RectTransform::Of(image.gameObject()).FillParent();
    return image;
}

engine::Text& UiPieces::Text(engine::Transform& parent, const std::string& name, const std::string& text,
                             float fontSize, engine::Color color, const UiPlacement& place,
                             engine::Color outline, float outlineWidth) {
    engine::GameObject& go = scene.CreateGameObject(name, &parent);
    auto& t = go.AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.outlineColor = outline;
    t.outlineWidth = outlineWidth;
    // A label must not catch the pointer, or it would cover the button it is written on.
    t.raycastTarget = false;
    Place(go, place);
    return t;
}

engine::Text& UiPieces::FullText(engine::Transform& parent, const std::string& name, const std::string& text,
                                 float fontSize, engine::Color color) {
    engine::Text& t = Text(parent, name, text, fontSize, color, {});
    engine::RectTransform::Of(t.gameObject()).FillParent();
    return t;
}

engine::Button& UiPieces::Button(engine::Transform& parent, const std::string& name, engine::Color color,
                                 const UiPlacement& place, std::string_view sprite) {
    engine::GameObject& go = scene.CreateGameObject(name, &parent);
    Place(go, place);
    // The face sits on the button's own object, so callers can fetch it with GetComponent on the
    // button.
    auto& face = go.AddComponent<engine::Image>();
    face.SetSprite(sprite);
    face.color = color;
    auto& button = go.AddComponent<engine::Button>();
    button.transition = engine::Selectable::Transition::Scale;
    return button;
}

engine::Button& UiPieces::IconButton(engine::Transform& parent, const std::string& name,
                                     std::string_view icon, const UiPlacement& place, engine::Color face,
                                     engine::Color iconColor, float iconScale, engine::Color shadow) {
    // The button's object holds the shadow, the face (what the pointer hits) and the icon, so
    // showing or hiding the button takes all three.
    engine::GameObject& go = scene.CreateGameObject(name, &parent);
    Place(go, place);
    auto& button = go.AddComponent<engine::Button>();
    button.transition = engine::Selectable::Transition::Scale;
    const glm::vec2 size = place.size;
    // Offsets and sizes follow the button's size: a button of 100 gets a shadow of 140, moved down
    // by 6.
    Image(go.transform(), "Shadow", "Shadow", shadow, {{0.5f, 0.5f}, size * 1.4f, {0.0f, -size.y * 0.06f}});
    // Of the three images this one alone takes pointer hits; the button on the parent object has
    // no image of its own.
    Image(go.transform(), "Face", "Circle", face, {{0.5f, 0.5f}, size, {0.0f, 0.0f}}, true);
    engine::Image& glyph =
        Image(go.transform(), "Icon", icon, iconColor, {{0.5f, 0.5f}, size * iconScale, {0.0f, 0.0f}});
    // Lets an icon that is not square keep its shape inside the square it is given.
    glyph.preserveAspect = true;
    return button;
}

} // namespace beadloom
