#pragma once

#include "engine/Color.h"
#include "scene/MainSceneSettings.h"

#include <string>
#include <string_view>

namespace engine {
class Button;
class GameObject;
class Image;
class Scene;
class Text;
class Transform;
} // namespace engine

namespace beadloom {

// Small constructors of the scene's UI elements, shared by the builders of screen content.
struct UiPieces {
    engine::Scene& scene;

    // An image of a UI sprite ("" for a plain quad), sliced when the sprite has a border.
    engine::Image& Image(engine::Transform& parent, const std::string& name, std::string_view sprite,
                         engine::Color color, const UiPlacement& place, bool raycast = false);
    // An image filling its parent.
    engine::Image& FullImage(engine::Transform& parent, const std::string& name, std::string_view sprite,
                             engine::Color color, bool raycast);
    engine::Text& Text(engine::Transform& parent, const std::string& name, const std::string& text,
                       float fontSize, engine::Color color, const UiPlacement& place,
                       engine::Color outline = engine::Color::White(), float outlineWidth = 0.0f);
    // A text filling its parent.
    engine::Text& FullText(engine::Transform& parent, const std::string& name, const std::string& text,
                           float fontSize, engine::Color color);
    // A rounded button with a soft shadow; its label or icon go under the returned object.
    engine::Button& Button(engine::Transform& parent, const std::string& name, engine::Color color,
                           const UiPlacement& place, std::string_view sprite = "Button");
    // A round button showing an icon.
    engine::Button& IconButton(engine::Transform& parent, const std::string& name, std::string_view icon,
                               const UiPlacement& place, engine::Color face, engine::Color iconColor,
                               float iconScale, engine::Color shadow);
};

} // namespace beadloom
