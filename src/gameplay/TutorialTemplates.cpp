/*
 * Builds the tutorial's hands and overlays as object trees in code. Two functions return templates
 * that make a hand each time they are instantiated, while the other two build a full-screen
 * overlay at once and return its root. They share the same hand picture, whose pivot is the
 * fingertip, so callers place the tip and not the middle of the picture. Movement comes from
 * GentlePulse components, with sizes and positions taken from TutorialLook.
 */
#include "gameplay/TutorialTemplates.h"

#include "engine/render/AssetCache.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GentlePulse.h"

namespace beadloom {

namespace {

// The fingertip of "IconHand", as a fraction of the picture from its lower-left corner.
constexpr glm::vec2 kFingertip{0.39f, 0.96f};

// Hangs the picture from its fingertip: at size 110 the pivot is 42.9 units from the left and
// 105.6 from the bottom. Moving, turning or scaling the image then leaves the tip where it was
// aimed.
engine::Image& HandImage(engine::Scene& scene, engine::Transform& parent, float size) {
    engine::GameObject& go = scene.CreateGameObject("HandImage", &parent);
    engine::RectTransform& rect = engine::RectTransform::Of(go);
    rect.Place({0.5f, 0.5f}, {size, size});
    rect.SetPivot(kFingertip);
    engine::Image& image = go.AddComponent<engine::Image>();
    image.sprite = engine::Sprite(engine::AssetCache::GetTexture("Sprites/UI/IconHand"));
    image.preserveAspect = true;
    // The palette hand lies on a button and has no CanvasGroup above it, so this flag is what
    // keeps the button pressable.
    image.raycastTarget = false;
    return image;
}

// A full-screen layer that shows and never takes a touch.
engine::GameObject& Overlay(engine::Scene& scene, const char* name, engine::Transform* parent) {
    engine::GameObject& root = scene.CreateGameObject(name, parent);
    engine::RectTransform::Of(root).FillParent();
    engine::CanvasGroup& group = root.AddComponent<engine::CanvasGroup>();
    // TutorialManager starts play when the ray cast under the pointer hits nothing; a full-screen
    // layer that blocked it would keep the gate shut.
    group.blocksRaycasts = false;
    group.interactable = false;
    return root;
}

// White words with the tutorial's purple outline, shrunk to fit down to half their size.
engine::Text& Caption(engine::GameObject& go, const std::string& words, float fontSize, float outlineWidth) {
    engine::Text& text = go.AddComponent<engine::Text>();
    text.text = words;
    text.fontSize = fontSize;
    // The size may drop to half before the words no longer fit: 92 can shrink to 46, and 64 to 32.
    text.autoSize = true;
    text.minSize = fontSize * 0.5f;
    text.maxSize = fontSize;
    text.color = engine::Color::White();
    text.outlineColor = engine::Color(0.42f, 0.30f, 0.62f, 1.0f);
    text.outlineWidth = outlineWidth;
    text.raycastTarget = false;
    return text;
}

} // namespace

engine::Template TutorialTemplates::ColorHand(TutorialLook look) {
    // The look is captured by value because the template runs after this call has returned, when
    // the parameter is gone.
    return [look](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& root = scene.CreateGameObject("TutorialHand", parent);
        engine::RectTransform::Of(root).Place({0.5f, 0.5f}, {0.0f, 0.0f});
        engine::Image& image = HandImage(scene, root.transform(), look.handSize);
        // Upside down and a little tilted: it comes from above and points down at the button, the
        // fingertip on its upper edge so the percentage stays readable, and taps towards it.
        engine::RectTransform::Of(image.gameObject()).SetAnchoredPosition({0.0f, look.handLift});
        // The turn is about the fingertip, so the tip stays at handLift while the rest of the hand
        // swings above it. 180 would be straight down; 160 leaves it 20 degrees off.
        image.transform().SetLocalEulerAngles({0.0f, 0.0f, 160.0f});
        GentlePulse& tap = image.gameObject().AddComponent<GentlePulse>();
        tap.period = 0.9f;
        tap.scaleAmplitude = 0.04f;
        // The bob follows the hand's size, 11 units at the default 110, and is vertical to match
        // the downward tap.
        tap.bob = {0.0f, look.handSize * 0.1f};
        return root;
    };
}

engine::Template TutorialTemplates::VideoHand(TutorialLook look) {
    return [look](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& root = scene.CreateGameObject("VideoHand", parent);
        // The root has no size of its own, so the point VideoCursor moves is the fingertip itself.
        engine::RectTransform::Of(root).Place({0.5f, 0.5f}, {0.0f, 0.0f});
        HandImage(scene, root.transform(), look.cursorSize);
        return root;
    };
}

engine::GameObject& TutorialTemplates::BuildStartSlide(engine::Scene& scene, engine::Transform* parent,
                                                       const TutorialLook& look) {
    engine::Scene::ConstructionScope building(scene);
    engine::GameObject& root = Overlay(scene, "TutorialSlide", parent);

    // A soft band behind the words so they read over any background.
    engine::GameObject& band = scene.CreateGameObject("Band", &root.transform());
    engine::RectTransform& bandRect = engine::RectTransform::Of(band);
    // The anchors span the full width but share one height, so the size below adds nothing across
    // and is the whole height: 92 * 2.4 = 220.8 units.
    bandRect.SetAnchors({0.0f, look.slideTextHeight}, {1.0f, look.slideTextHeight});
    bandRect.SetSizeDelta({0.0f, look.slideFontSize * 2.4f});
    engine::Image& bandImage = band.AddComponent<engine::Image>();
    bandImage.color = engine::Color(1.0f, 1.0f, 1.0f, 0.35f);
    bandImage.raycastTarget = false;

    engine::GameObject& words = scene.CreateGameObject("TapToStart", &root.transform());
    engine::RectTransform& wordsRect = engine::RectTransform::Of(words);
    wordsRect.SetAnchors({0.5f, look.slideTextHeight}, {0.5f, look.slideTextHeight});
    // Both anchors are one point here, so this is the full box: 900 of the 1080 reference units
    // wide and 128.8 high at the default font size.
    wordsRect.SetSizeDelta({900.0f, look.slideFontSize * 1.4f});
    Caption(words, look.slideText, look.slideFontSize, look.slideOutlineWidth);
    GentlePulse& pulse = words.AddComponent<GentlePulse>();
    pulse.period = 1.4f;
    pulse.scaleAmplitude = 0.06f;

    // A hand under the words, tapping.
    engine::GameObject& handRoot = scene.CreateGameObject("SlideHand", &root.transform());
    engine::RectTransform& handRect = engine::RectTransform::Of(handRoot);
    handRect.SetAnchors({0.5f, look.slideTextHeight}, {0.5f, look.slideTextHeight});
    handRect.SetSizeDelta({0.0f, 0.0f});
    // Puts the fingertip 119.6 units below the text's anchor line at the default font size,
    // slightly right of centre; the unturned hand points up at the words.
    handRect.SetAnchoredPosition({40.0f, -look.slideFontSize * 1.3f});
    engine::Image& hand = HandImage(scene, handRoot.transform(), look.handSize * 1.3f);
    GentlePulse& tap = hand.gameObject().AddComponent<GentlePulse>();
    // Same period as the words, so both repeat at the same rate.
    tap.period = 1.4f;
    tap.scaleAmplitude = 0.05f;
    tap.bob = {0.0f, 18.0f};
    return root;
}

engine::GameObject& TutorialTemplates::BuildDragHand(engine::Scene& scene, engine::Transform* parent,
                                                     const TutorialLook& look) {
    engine::Scene::ConstructionScope building(scene);
    engine::GameObject& root = Overlay(scene, "DragHand", parent);

    engine::GameObject& words = scene.CreateGameObject("DragText", &root.transform());
    engine::RectTransform& wordsRect = engine::RectTransform::Of(words);
    wordsRect.SetAnchors({0.5f, look.dragHeight}, {0.5f, look.dragHeight});
    wordsRect.SetSizeDelta({960.0f, look.dragFontSize * 1.4f});
    // Lifts the words 132 units above the line the hand sweeps along, at the default hand size.
    wordsRect.SetAnchoredPosition({0.0f, look.handSize * 1.2f});
    Caption(words, look.dragText, look.dragFontSize, look.slideOutlineWidth);

    // The hand sweeps from side to side, a little pressed, as a finger dragging the tube.
    engine::GameObject& handRoot = scene.CreateGameObject("DragHandFinger", &root.transform());
    engine::RectTransform& handRect = engine::RectTransform::Of(handRoot);
    handRect.SetAnchors({0.5f, look.dragHeight}, {0.5f, look.dragHeight});
    handRect.SetSizeDelta({0.0f, 0.0f});
    engine::Image& hand = HandImage(scene, handRoot.transform(), look.handSize * 1.3f);
    // The pressed scale sits on the image and the sweep on its parent, so the two do not share a
    // transform.
    hand.transform().SetLocalScale(glm::vec3(0.9f));
    GentlePulse& sweep = handRoot.AddComponent<GentlePulse>();
    sweep.period = look.dragPeriod;
    sweep.scaleAmplitude = 0.0f;
    // Horizontal only: at 230 to each side of the centre, the tip runs from 310 to 770 on the 1080
    // reference width.
    sweep.bob = {look.dragSweep, 0.0f};
    // TutorialManager takes ActiveSelf as the sign that the drag hand is showing, so it has to
    // start switched off.
    root.SetActive(false);
    return root;
}

} // namespace beadloom
