/*
 * Builds the object trees of the rate, leaderboard, consent and connection popups. Each build
 * method makes a root that fills its parent and carries the driving component, then a child that
 * is shown and hidden, then a card with its texts and buttons. The helpers place most parts from
 * the card's top edge, with negative y going down. Card heights are summed separately from the
 * positions of the parts, so a change to a gap or size usually has to be made in both sums.
 */
#include "ui/popups/PopupsTemplates.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/popups/GDPR.h"
#include "ui/popups/InternetConnectionCheck.h"
#include "ui/popups/LeaderboardPopup.h"
#include "ui/popups/RatePopup.h"

#include <string_view>

namespace beadloom {

namespace {

// The position is that of the image's centre relative to the anchor, which is why callers add half
// a height to reach a given top edge. Pass raycast as true only for images that should catch taps.
engine::Image& AddImage(engine::Scene& scene, engine::Transform& parent, const std::string& name,
                        std::string_view sprite, engine::Color color, glm::vec2 anchor, glm::vec2 size,
                        glm::vec2 position, bool raycast) {
    engine::GameObject& go = scene.CreateGameObject(name, &parent);
    engine::RectTransform::Of(go).Place(anchor, size, position);
    auto& image = go.AddComponent<engine::Image>();
    image.SetSprite(sprite);
    image.color = color;
    image.raycastTarget = raycast;
    return image;
}

// Anchored to the middle of the parent's top edge, so x is 0 at the centre and y is negative
// further down. The text ignores taps and wraps within its size unless the caller changes that.
engine::Text& AddText(engine::Scene& scene, engine::Transform& parent, const std::string& name,
                      const std::string& words, float fontSize, engine::Color color, glm::vec2 size,
                      glm::vec2 position) {
    engine::GameObject& go = scene.CreateGameObject(name, &parent);
    engine::RectTransform::Of(go).Place({0.5f, 1.0f}, size, position);
    auto& text = go.AddComponent<engine::Text>();
    text.text = words;
    text.fontSize = fontSize;
    text.color = color;
    text.wrap = true;
    text.raycastTarget = false;
    return text;
}

// A pill button with its label, its top edge `top` below the card's.
engine::Button& AddButton(engine::Scene& scene, engine::Transform& card, const std::string& name,
                          const std::string& label, bool main, const PopupsLook& look, float top) {
    // The half height turns the wanted top edge into a centre: top 494 with a height of 130 gives
    // y = -559.
    engine::Image& face =
        AddImage(scene, card, name, "Button", main ? look.accentColor : look.quietColor, {0.5f, 1.0f},
                 look.buttonSize, {0.0f, -top - look.buttonSize.y * 0.5f}, true);
    // The button shares an object with the face image, whose raycast flag is on, so the whole pill
    // can be tapped.
    auto& button = face.gameObject().AddComponent<engine::Button>();
    button.transition = engine::Selectable::Transition::Scale;
    engine::GameObject& words = scene.CreateGameObject("Label", &face.transform());
    engine::RectTransform::Of(words).FillParent();
    auto& text = words.AddComponent<engine::Text>();
    text.text = label;
    text.fontSize = look.buttonFontSize;
    text.color = main ? look.accentTextColor : look.textColor;
    // The label covers the entire face, so it must let taps through to the image below.
    text.raycastTarget = false;
    return button;
}

// The card of `height` with its shadow, centred on `parent` (or its top edge `top` below the
// parent's top when top >= 0).
engine::Transform& AddCard(engine::Scene& scene, engine::Transform& parent, const PopupsLook& look,
                           float height, float top = -1.0f) {
    const glm::vec2 size{look.cardWidth, height};
    // A negative top means "centre the card", so 0 still counts as a real offset and puts the card
    // flush with the parent's top.
    const glm::vec2 anchor = top < 0.0f ? glm::vec2(0.5f, 0.5f) : glm::vec2(0.5f, 1.0f);
    const glm::vec2 at = top < 0.0f ? glm::vec2(0.0f) : glm::vec2(0.0f, -top - height * 0.5f);
    // The shadow is made before the card so that it lies behind it. It is 90 larger in both
    // directions, 45 on each side, and sits 14 lower.
    AddImage(scene, parent, "CardShadow", "Shadow", look.shadowColor, anchor, size + glm::vec2(90.0f),
             at - glm::vec2(0.0f, 14.0f), false);
    // The card catches taps itself, which matters for the leaderboard, where no dimmed root lies
    // behind it.
    return AddImage(scene, parent, "Card", "Panel", look.cardColor, anchor, size, at, true).transform();
}

// A full-screen root that dims the screen and catches every tap.
engine::GameObject& AddModalRoot(engine::Scene& scene, engine::Transform& parent, const std::string& name,
                                 const PopupsLook& look) {
    engine::GameObject& root = scene.CreateGameObject(name, &parent);
    engine::RectTransform::Of(root).FillParent();
    auto& dim = root.AddComponent<engine::Image>();
    dim.color = look.backdrop;
    dim.raycastTarget = true;
    return root;
}

// The top of a notice card: its icon, its title and `bodyLines` lines of body text. Returns how
// far below the card's top edge the body ends (negative), where the buttons go.
float AddNoticeHeading(engine::Scene& scene, engine::Transform& card, const PopupsLook& look,
                       const std::string& icon, const std::string& title, const std::string& body,
                       float bodyLines) {
    // With an icon size of 190 the icon spans 70 to 260 below the card's top, leaving a gap of 20
    // before the title.
    AddImage(scene, card, "Icon", icon, look.iconColor, {0.5f, 1.0f}, {look.iconSize, look.iconSize},
             {0.0f, -70.0f - look.iconSize * 0.5f}, false)
        .preserveAspect = true;
    float y = -90.0f - look.iconSize;
    AddText(scene, card, "Title", title, look.titleFontSize, look.textColor, {look.cardWidth - 80.0f, 100.0f},
            {0.0f, y - 50.0f});
    // Steps past the title's height of 100 and a gap of 20.
    y -= 120.0f;
    // Room is reserved for bodyLines lines at 1.3 times the font size. The text is not measured,
    // so longer wording needs a larger count here and in the caller's card height.
    const float bodyHeight = bodyLines * look.bodyFontSize * 1.3f;
    AddText(scene, card, "Body", body, look.bodyFontSize, look.textColor,
            {look.cardWidth - 120.0f, bodyHeight}, {0.0f, y - bodyHeight * 0.5f});
    // Includes a gap of 40 under the body. Callers negate the result, because AddButton expects a
    // positive distance.
    return y - bodyHeight - 40.0f;
}

} // namespace

RatePopup& PopupsTemplates::BuildRatePopup(engine::Scene& scene, engine::Transform& parent,
                                           const PopupsLook& look) {
    engine::Scene::ConstructionScope building(scene);
    engine::GameObject& root = scene.CreateGameObject("RatePopup", &parent);
    engine::RectTransform::Of(root).FillParent();
    engine::GameObject& backdrop = AddModalRoot(scene, root.transform(), "Backdrop", look);
    // With the default look this is 300 + 124 + 260 + 170 = 854. The second button ends at 784,
    // which leaves 70 below it.
    const float height = 300.0f + look.starSize + 2.0f * look.buttonSize.y + 170.0f;
    engine::Transform& card = AddCard(scene, backdrop.transform(), look, height);
    AddText(scene, card, "Title", look.rateTitle, look.titleFontSize, look.textColor,
            {look.cardWidth - 80.0f, 110.0f}, {0.0f, -110.0f});
    AddText(scene, card, "Body", look.rateBody, look.bodyFontSize, look.textColor,
            {look.cardWidth - 80.0f, 70.0f}, {0.0f, -210.0f});

    RatePopup& popup = root.AddComponent<RatePopup>();
    // The popup gets the backdrop as its card, so hiding it removes the dimming and the tap
    // blocking along with the visible card.
    popup.card = &backdrop;
    popup.starOn = look.starOn;
    popup.starOff = look.starOff;
    popup.starFillSeconds = look.starFillSeconds;
    popup.starHoldSeconds = look.starHoldSeconds;
    const float starsY = -300.0f - look.starSize * 0.5f;
    // Stars are 1.18 sizes apart, centre to centre. At size 124 the step is 146.32, and i - 2 puts
    // the five centres from -292.64 to 292.64, symmetric about the card's middle.
    const float step = look.starSize * 1.18f;
    for (int i = 0; i < 5; ++i) {
        engine::Image& star =
            AddImage(scene, card, "Star" + std::to_string(i + 1), "IconStar", look.starOff, {0.5f, 1.0f},
                     {look.starSize, look.starSize}, {(static_cast<float>(i) - 2.0f) * step, starsY}, true);
        star.preserveAspect = true;
        auto& button = star.gameObject().AddComponent<engine::Button>();
        button.transition = engine::Selectable::Transition::Scale;
        // The listener holds a handle rather than a reference, so a tap after the popup is gone
        // does nothing. The index is copied, and i + 1 turns 0..4 into a rating of 1..5.
        button.onClick.AddListener([p = engine::Handle<RatePopup>(popup), i] {
            if (RatePopup* r = p.Get()) {
                r->ChooseStars(i + 1);
            }
        });
        // Added from left to right, so stars[i] is the star that gives rating i + 1.
        popup.stars.emplace_back(&star);
    }
    // The stars end at 300 + starSize, and 70 more separates them from the buttons: 494 by
    // default. The second button follows one button height and 30 later, at 654.
    const float buttonsTop = 300.0f + look.starSize + 70.0f;
    AddButton(scene, card, "NotNowButton", look.notNowText, true, look, buttonsTop)
        .onClick.AddListener([p = engine::Handle<RatePopup>(popup)] {
            if (RatePopup* r = p.Get()) {
                r->NotNow();
            }
        });
    AddButton(scene, card, "NeverButton", look.neverText, false, look, buttonsTop + look.buttonSize.y + 30.0f)
        .onClick.AddListener([p = engine::Handle<RatePopup>(popup)] {
            if (RatePopup* r = p.Get()) {
                r->Never();
            }
        });
    backdrop.SetActive(false);
    return popup;
}

LeaderboardPopup& PopupsTemplates::BuildLeaderboardPopup(engine::Scene& scene, engine::Transform& parent,
                                                         const PopupsLook& look) {
    engine::Scene::ConstructionScope building(scene);
    engine::GameObject& root = scene.CreateGameObject("LeaderboardPopup", &parent);
    engine::RectTransform::Of(root).FillParent();
    // A plain object without an image, unlike the modal roots of the other popups, so taps beside
    // the card reach what lies behind.
    engine::GameObject& holder = scene.CreateGameObject("Holder", &root.transform());
    engine::RectTransform::Of(holder).FillParent();
    const float height = 150.0f + look.rankFontSize + 120.0f;
    engine::Transform& card = AddCard(scene, holder.transform(), look, height, look.leaderboardTop);
    engine::Image& trophy =
        AddImage(scene, card, "Trophy", "IconTrophy", look.starOn, {0.0f, 0.5f},
                 {look.iconSize, look.iconSize}, {look.iconSize * 0.5f + 50.0f, 0.0f}, false);
    trophy.preserveAspect = true;
    const float textLeft = look.iconSize + 80.0f;
    // The 110 kept free on the right clears the close button, which reaches 108 in from the card's
    // edge (60 to its centre plus half of 96).
    const float textWidth = look.cardWidth - textLeft - 110.0f;
    // Converts a distance from the card's left edge into an offset from its middle: 270 + 250 -
    // 440 = 80 with the default look.
    const float textX = textLeft + textWidth * 0.5f - look.cardWidth * 0.5f;
    AddText(scene, card, "Title", look.leaderboardTitle, look.bodyFontSize * 1.15f, look.textColor,
            {textWidth, 70.0f}, {textX, -70.0f});
    engine::Text& rank =
        AddText(scene, card, "Rank", LeaderboardPopup::RankText(1), look.rankFontSize, look.accentColor,
                {textWidth, look.rankFontSize * 1.2f}, {textX, -110.0f - look.rankFontSize * 0.6f});
    // AddText turns wrapping on; a rank has to stay on one line while its digits change.
    rank.wrap = false;
    rank.outlineColor = look.textColor;
    rank.outlineWidth = 0.0f;
    AddText(scene, card, "Body", look.leaderboardBody, look.bodyFontSize * 0.8f, look.textColor,
            {textWidth, 60.0f}, {textX, -130.0f - look.rankFontSize * 1.2f});

    // A small round close button on the card's upper right corner.
    engine::Image& close = AddImage(scene, card, "CloseButton", "Circle", look.quietColor, {1.0f, 1.0f},
                                    {96.0f, 96.0f}, {-60.0f, -60.0f}, true);
    AddImage(scene, close.transform(), "Icon", "IconClose", look.iconColor, {0.5f, 0.5f}, {52.0f, 52.0f},
             {0.0f, 0.0f}, false)
        .preserveAspect = true;
    auto& closeButton = close.gameObject().AddComponent<engine::Button>();
    closeButton.transition = engine::Selectable::Transition::Scale;

    LeaderboardPopup& popup = root.AddComponent<LeaderboardPopup>();
    // The holder is what gets hidden, so the shadow goes with the card while the root and its
    // component stay active.
    popup.card = &holder;
    popup.rankText = &rank;
    closeButton.onClick.AddListener([p = engine::Handle<LeaderboardPopup>(popup)] {
        if (LeaderboardPopup* l = p.Get()) {
            l->Hide();
        }
    });
    holder.SetActive(false);
    return popup;
}

GDPR& PopupsTemplates::BuildConsentPanel(engine::Scene& scene, engine::Transform& parent,
                                         const PopupsLook& look, bool visible) {
    engine::Scene::ConstructionScope building(scene);
    engine::GameObject& root = scene.CreateGameObject("Consent", &parent);
    engine::RectTransform::Of(root).FillParent();
    engine::GameObject& panel = AddModalRoot(scene, root.transform(), "ConsentPanel", look);
    // The counter sits on the panel, not the root, because its OnEnable has to run each time the
    // panel is shown.
    panel.AddComponent<GDPRScreenCounter>();
    // The 3 body lines here must match the count passed to AddNoticeHeading, or the buttons no
    // longer fit the card as planned. By default the height is 1021.6 and the second button ends
    // at 901.6.
    const float height =
        250.0f + look.iconSize + 3.0f * look.bodyFontSize * 1.3f + 2.0f * look.buttonSize.y + 150.0f;
    engine::Transform& card = AddCard(scene, panel.transform(), look, height);
    const float y =
        AddNoticeHeading(scene, card, look, "IconCheck", look.consentTitle, look.consentBody, 3.0f);

    GDPR& gdpr = root.AddComponent<GDPR>();
    gdpr.GDPRScreen = &panel;
    const engine::Handle<GDPR> handle(gdpr);
    AddButton(scene, card, "AcceptButton", look.acceptText, true, look, -y).onClick.AddListener([handle] {
        if (GDPR* g = handle.Get()) {
            g->AcceptButton();
        }
    });
    AddButton(scene, card, "PolicyButton", look.policyText, false, look, -y + look.buttonSize.y + 30.0f)
        .onClick.AddListener([handle] {
            if (GDPR* g = handle.Get()) {
                g->PolicyButton();
            }
        });
    // Set last, once the card and both buttons are in place.
    panel.SetActive(visible);
    return gdpr;
}

InternetConnectionCheck& PopupsTemplates::BuildConnectionPopup(engine::Scene& scene,
                                                               engine::Transform& parent,
                                                               const PopupsLook& look) {
    engine::Scene::ConstructionScope building(scene);
    engine::GameObject& root = scene.CreateGameObject("ConnectionCheck", &parent);
    engine::RectTransform::Of(root).FillParent();
    engine::GameObject& popup = AddModalRoot(scene, root.transform(), "ConnectionPopup", look);
    // Sized for 2 body lines and one button: 804.4 by default, with the button ending at 684.4.
    const float height =
        250.0f + look.iconSize + 2.0f * look.bodyFontSize * 1.3f + look.buttonSize.y + 120.0f;
    engine::Transform& card = AddCard(scene, popup.transform(), look, height);
    const float y =
        AddNoticeHeading(scene, card, look, "IconBolt", look.connectionTitle, look.connectionBody, 2.0f);

    // The check belongs on the root, which stays active: on the hidden popup, OnDisable would drop
    // its level preload subscription.
    InternetConnectionCheck& check = root.AddComponent<InternetConnectionCheck>();
    check.connectionPopup = &popup;
    engine::Button& retry = AddButton(scene, card, "RetryButton", look.retryText, true, look, -y);
    check.retryConnection = &retry.gameObject();
    retry.onClick.AddListener([c = engine::Handle<InternetConnectionCheck>(check)] {
        if (InternetConnectionCheck* i = c.Get()) {
            i->RetryConnectionButton();
        }
    });
    popup.SetActive(false);
    return check;
}

} // namespace beadloom
