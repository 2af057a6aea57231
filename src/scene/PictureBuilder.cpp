/*
 * Assembles the level picture as a stack of centred squares on one tilted world-space canvas, then
 * hands the canvas and its background to the image generator, which makes the pixels. Creation
 * order sets the layering: card, finished picture, background, pixels, outline.
 */
#include "scene/PictureBuilder.h"

#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"
#include "gameplay/PixelPainter.h"
#include "level/GameManager.h"
#include "level/ImageGenerator.h"
#include "scene/SceneLayers.h"

namespace beadloom {

PictureParts BuildPicture(const SceneContext& ctx) {
    engine::Scene& scene = ctx.scene;
    const auto& s = ctx.settings.picture;
    PictureParts p;
    engine::GameObject& canvasObject = scene.CreateGameObject("LevelImages");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::Canvas::RenderMode::WorldSpace;
    canvas.sortOrder = GameManager::kPictureSortingOrder;
    canvasObject.transform().SetPosition(s.center);
    canvasObject.transform().SetEulerAngles({-s.tiltDegrees, 0, 0});
    // The canvas content is 25 pixels of kPixelUnits each, so this scale makes it s.size wide in
    // the world whatever kPixelUnits is. With s.size 10, a pixel is 10 / 25 = 0.4 world units
    // wide.
    canvasObject.transform().SetLocalScale(glm::vec3(s.size / (25.0f * kPixelUnits)));
    p.root = &canvasObject;

    // Each layer is a square centred on the canvas, and none of them takes raycasts, so they
    // cannot swallow a tap meant for a pixel.
    auto image = [&](const char* name, float size) -> engine::Image& {
        engine::GameObject& go = scene.CreateGameObject(name, &canvasObject.transform());
        auto& img = go.AddComponent<engine::Image>();
        img.raycastTarget = false;
        engine::RectTransform::Of(go).Place({0.5f, 0.5f}, {size, size});
        return img;
    };
    // A soft card behind everything, then the finished picture the pixels cover until the win.
    engine::Image& card = image("Card", 25.0f * kPixelUnits + 60.0f);
    card.sprite = engine::SpriteLibrary::Get("Panel");
    card.type = engine::Image::Type::Sliced;
    card.color = engine::Color::White();
    p.finished = &image("HighResColoredImage", 25.0f * kPixelUnits);
    engine::Image& background = image("PictureUnderGrid", 25.0f * kPixelUnits);

    auto& generator = scene.CreateGameObject("ImageGenerator").AddComponent<ImageGenerator>();
    generator.gameField = &canvasObject;
    generator.backgroundImage = &background;
    // The pixels are created after the background and before the outline, which keeps the outline
    // on top of them.
    generator.CreatePixels(canvasObject.transform(), kPixelUnits);
    generator.outlineImage = &image("Outline", 25.0f * kPixelUnits);
    p.generator = &generator;
    p.painter = &scene.CreateGameObject("PixelPainter").AddComponent<PixelPainter>();
    return p;
}

} // namespace beadloom
