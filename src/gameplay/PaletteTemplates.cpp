/*
 * Builds the palette's objects in code: a factory for one colour button, and the bottom strip
 * those buttons scroll in. InputColorButton returns a function that makes a fresh button on each
 * call and hands its parts to InputColor, which shows, fills and hides them later.
 * BuildPaletteStrip nests a content row in a viewport under a backing panel, lets the row take its
 * width from its buttons, and connects the scroll view and faded edges to InputColorStrip.
 */
#include "gameplay/PaletteTemplates.h"

#include "engine/render/AssetCache.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "gameplay/ConfettiBurst.h"
#include "gameplay/InputColor.h"
#include "gameplay/InputColorStrip.h"

#include <fmt/format.h>

#include <algorithm>

namespace beadloom {

namespace {

// The name is relative to the UI sprite folder: "Circle" loads Sprites/UI/Circle. The border is
// for sliced images, here the strip's backing.
engine::Sprite UiSprite(const char* name, glm::vec4 border = glm::vec4(0.0f)) {
    return engine::Sprite(engine::AssetCache::GetTexture(fmt::format("Sprites/UI/{}", name)), {}, border);
}

engine::Image& AddImage(engine::Scene& scene, engine::GameObject& parent, const char* name, glm::vec2 size,
                        engine::Sprite sprite, bool raycastTarget) {
    engine::GameObject& go = scene.CreateGameObject(name, &parent.transform());
    engine::RectTransform::Of(go).Place({0.5f, 0.5f}, size);
    engine::Image& image = go.AddComponent<engine::Image>();
    image.sprite = std::move(sprite);
    image.raycastTarget = raycastTarget;
    return image;
}

} // namespace

engine::Template PaletteTemplates::InputColorButton(PaletteButtonLook look) {
    // look is captured by value, so the template stays valid after the caller's copy has gone.
    return [look](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& root = scene.CreateGameObject("InputColor", parent);
        engine::RectTransform::Of(root).Place({0.5f, 0.5f}, {look.size, look.size});
        engine::Image& face = root.AddComponent<engine::Image>();
        face.sprite = UiSprite("Circle");
        face.preserveAspect = true;

        const glm::vec2 ringSize(look.size * look.ringScale);
        // Same size and sprite as the ring, so the full circle stays visible as the ring's fill
        // shrinks. It takes pointer hits, while the ring, text and icon do not.
        engine::Image& track = AddImage(scene, root, "Track", ringSize, UiSprite("Ring"), true);
        track.color = engine::Color(1.0f, 1.0f, 1.0f, 0.6f);

        engine::Image& ring = AddImage(scene, root, "FillOutline", ringSize, UiSprite("Ring"), false);
        // Fills clockwise from the top: a fillAmount of 0.25 covers the first quarter turn. It
        // starts full but hidden until InputColor::Selected enables it.
        ring.type = engine::Image::Type::Filled;
        ring.fillMethod = engine::Image::FillMethod::Radial360;
        ring.fillOrigin = engine::Image::FillOrigin::Top;
        ring.fillClockwise = true;
        ring.fillAmount = 1.0f;
        ring.SetEnabled(false);

        engine::GameObject& textObject = scene.CreateGameObject("PixelsRemainText", &root.transform());
        engine::RectTransform::Of(textObject).Place({0.5f, 0.5f}, {look.size * 0.9f, look.size * 0.5f});
        engine::Text& text = textObject.AddComponent<engine::Text>();
        text.fontSize = look.fontSize;
        // The text may shrink to half the font size to fit its box, as it goes from "0" up to
        // "100%". SetColor supplies the outline colour later.
        text.autoSize = true;
        text.minSize = look.fontSize * 0.5f;
        text.maxSize = look.fontSize;
        text.color = engine::Color::White();
        text.outlineWidth = look.outlineWidth;
        text.raycastTarget = false;

        engine::Image& icon = AddImage(scene, root, "CompletedIcon", glm::vec2(look.size * look.iconScale),
                                       UiSprite("IconCheck"), false);
        icon.preserveAspect = true;
        // Stays off until InputColor::Complete turns the face white and shows the icon in the
        // button's colour.
        icon.SetEnabled(false);

        engine::GameObject& confettiObject = scene.CreateGameObject("Confetti", &root.transform());
        engine::RectTransform::Of(confettiObject).Place({0.5f, 0.5f}, {0.0f, 0.0f});
        ConfettiBurst& burst = confettiObject.AddComponent<ConfettiBurst>();
        burst.pieces = look.confettiPieces;
        // Taken from the retirement time, so the burst and the button's last phase change length
        // together.
        burst.lifetime = static_cast<float>(InputColor::kRetireSeconds);
        confettiObject.SetActive(false);

        // Added after the face Image, which InputColor::Awake looks up on this object. The handles
        // can be set afterwards because Awake and OnEnable do not use them.
        InputColor& button = root.AddComponent<InputColor>();
        button.completedIcon = &icon;
        button.fillOutline = &ring;
        button.pixelsRemainText = &text;
        button.confetti = &confettiObject;
        return root;
    };
}

PaletteTemplates::PaletteStrip
PaletteTemplates::BuildPaletteStrip(engine::Scene& scene, engine::Transform* parent, PaletteStripLook look) {
    // A named local, so the scope lasts until the function returns; an unnamed temporary would end
    // on this line.
    engine::Scene::ConstructionScope building(scene);
    PaletteStrip strip;
    engine::GameObject& root = scene.CreateGameObject("Palette", parent);
    engine::RectTransform& rootRect = engine::RectTransform::Of(root);
    rootRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rootRect.SetPivot({0.5f, 0.0f});
    // The anchors stretch across the parent's bottom edge, so the x size is a difference: in a
    // parent 1080 wide, a sideMargin of 20 leaves 1040.
    rootRect.SetSizeDelta({-2.0f * look.sideMargin, look.height});
    rootRect.SetAnchoredPosition({0.0f, look.bottomMargin});
    engine::Image& backing = root.AddComponent<engine::Image>();
    backing.sprite = UiSprite("Panel", glm::vec4(42.0f));
    backing.type = engine::Image::Type::Sliced;
    backing.color = engine::Color(1.0f, 1.0f, 1.0f, look.backingAlpha);

    engine::GameObject& viewport = scene.CreateGameObject("Viewport", &root.transform());
    engine::RectTransform& viewportRect = engine::RectTransform::Of(viewport);
    viewportRect.FillParent();

    engine::GameObject& content = scene.CreateGameObject("Content", &viewport.transform());
    engine::RectTransform& contentRect = engine::RectTransform::Of(content);
    // The width of 0 is only a start, as fitWidthToChildren sets it. Five buttons 100 wide with
    // spacing 10 and padding 20 make 500 + 40 + 40 = 580, the row width InputColorStrip reads.
    contentRect.Place({0.5f, 0.5f}, {0.0f, look.height});
    engine::HorizontalLayoutGroup& row = content.AddComponent<engine::HorizontalLayoutGroup>();
    row.spacing = look.spacing;
    row.padding.left = look.padding;
    row.padding.right = look.padding;
    row.childAlignment = engine::ChildAlignment::MiddleCenter;
    row.fitWidthToChildren = true;

    engine::ScrollRect& scroll = root.AddComponent<engine::ScrollRect>();
    scroll.horizontal = true;
    scroll.vertical = false;
    scroll.SetViewport(&viewportRect);
    scroll.SetContent(&contentRect);

    // Faded edges: steps of the backing's white, strongest at the edge.
    auto fade = [&](const char* name, bool left) -> engine::GameObject& {
        engine::GameObject& holder = scene.CreateGameObject(name, &root.transform());
        engine::RectTransform& rect = engine::RectTransform::Of(holder);
        rect.SetAnchors({left ? 0.0f : 1.0f, 0.0f}, {left ? 0.0f : 1.0f, 1.0f});
        rect.SetPivot({left ? 0.0f : 1.0f, 0.5f});
        // Shorter than the strip by half of fadeWidth, split evenly by the centred pivot: a
        // fadeWidth of 40 leaves 10 free above and below.
        rect.SetSizeDelta({look.fadeWidth, -look.fadeWidth * 0.5f});
        rect.SetAnchoredPosition({0.0f, 0.0f});
        // At least one step, so the divisions by steps never divide by zero.
        const int steps = std::max(1, look.fadeSteps);
        const float stepWidth = look.fadeWidth / static_cast<float>(steps);
        for (int i = 0; i < steps; ++i) {
            engine::GameObject& band = scene.CreateGameObject("Band", &holder.transform());
            engine::RectTransform& b = engine::RectTransform::Of(band);
            b.SetAnchors({left ? 0.0f : 1.0f, 0.0f}, {left ? 0.0f : 1.0f, 1.0f});
            b.SetPivot({left ? 0.0f : 1.0f, 0.5f});
            b.SetSizeDelta({stepWidth, 0.0f});
            // For fadeWidth 40 and 4 steps, bands 10 wide start 0, 10, 20 and 30 from the edge,
            // with alpha of about 0.85, 0.64, 0.43 and 0.21. The right side mirrors them with
            // negative offsets.
            const float offset = stepWidth * static_cast<float>(i);
            b.SetAnchoredPosition({left ? offset : -offset, 0.0f});
            engine::Image& image = band.AddComponent<engine::Image>();
            image.raycastTarget = false;
            const float strength = 1.0f - static_cast<float>(i) / static_cast<float>(steps);
            image.color = engine::Color(1.0f, 1.0f, 1.0f, 0.85f * strength);
        }
        // Hidden until InputColorStrip::Fit finds something to scroll to on this side.
        holder.SetActive(false);
        return holder;
    };
    InputColorStrip& fit = root.AddComponent<InputColorStrip>();
    fit.scroll = &scroll;
    fit.leftFade = &fade("FadeLeft", true);
    fit.rightFade = &fade("FadeRight", false);
    fit.minScale = look.minRowScale;

    strip.root = &root;
    strip.scroll = &scroll;
    strip.content = &content;
    strip.viewport = &viewport;
    strip.fit = &fit;
    return strip;
}

} // namespace beadloom
