/*
 * Builds four popups, each on a canvas of its own, and hands back plain pointers to their pieces.
 * A second entry point takes those pointers and wraps the automatic player's tap callbacks, so
 * that a popup on the screen is answered before anything else. It looks each button up once, by
 * path, and works out its screen position anew at every query. The player's own taps have to be
 * set before the wrapping, because the existing callbacks are moved out and called from inside the
 * new ones.
 */
#include "scene/PopupsBuilder.h"

#include "engine/Handle.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "scene/AutoPlayer.h"
#include "ui/popups/GDPR.h"
#include "ui/popups/InternetConnectionCheck.h"
#include "ui/popups/LeaderboardManager.h"
#include "ui/popups/LeaderboardPopup.h"
#include "ui/popups/PopupsTemplates.h"
#include "ui/popups/RatePopup.h"
#include "ui/popups/RateUsScript.h"

#include <glm/vec4.hpp>

#include <optional>
#include <utility>

namespace beadloom {

namespace {

engine::Canvas& AddCanvas(engine::Scene& scene, const std::string& name, int sortOrder) {
    engine::GameObject& go = scene.CreateGameObject(name);
    auto& canvas = go.AddComponent<engine::Canvas>();
    canvas.sortOrder = sortOrder;
    return canvas;
}

// The centre of a shown element on the screen, in the input's pixels.
std::optional<glm::vec2> ScreenPoint(engine::Canvas* canvas, engine::Transform* element) {
    // Both visibility checks are needed: a button can be active in the hierarchy while its canvas
    // is disabled, as the rate popup's canvas is right after building.
    if (canvas == nullptr || element == nullptr || !element->gameObject().ActiveInHierarchy() ||
        !canvas->IsVisibleInTree()) {
        return std::nullopt;
    }
    // Corners 0 and 2 are diagonal, so their midpoint is the centre even if the element is
    // rotated: (100, 200) and (300, 260) give (200, 230). The fourth component is 1 so that the
    // matrix's translation applies.
    const auto corners = engine::RectTransform::Of(element->gameObject()).GetWorldCorners();
    const glm::vec4 p = canvas->CanvasToScreen() * glm::vec4((corners[0] + corners[2]) * 0.5f, 1.0f);
    return glm::vec2(p.x, p.y);
}

} // namespace

PopupsParts BuildPopups(const SceneContext& ctx, engine::GameObject* winScreen) {
    engine::Scene& scene = ctx.scene;
    const auto& s = ctx.settings.popups;
    engine::Scene::ConstructionScope building(scene);
    PopupsParts parts;

    // Rate: the script sits on its canvas, which stays disabled until the popup is up.
    parts.rateCanvas = &AddCanvas(scene, "RateCanvas", s.rateSortOrder);
    parts.rate = &PopupsTemplates::BuildRatePopup(scene, parts.rateCanvas->transform(), s.look);
    parts.rate->storeUrl = s.storeUrl;
    parts.rateUs = &parts.rateCanvas->gameObject().AddComponent<RateUsScript>();
    parts.rateUs->showWindowAfterLevel = s.showWindowAfterLevel;
    parts.rateUs->canvasComponent = parts.rateCanvas;
    parts.rateUs->popup = parts.rate;
    parts.rateCanvas->SetEnabled(false);

    // Leaderboard: the popup on its canvas; its manager on an object inside the win screen.
    parts.leaderboardCanvas = &AddCanvas(scene, "LeaderboardCanvas", s.leaderboardSortOrder);
    parts.leaderboard =
        &PopupsTemplates::BuildLeaderboardPopup(scene, parts.leaderboardCanvas->transform(), s.look);
    parts.leaderboard->minStartRank = s.minStartRank;
    parts.leaderboard->maxStartRank = s.maxStartRank;
    parts.leaderboard->rollSeconds = s.rankRollSeconds;
    // Its own stream, seeded from a copy of the game's so the game's numbers stay as they were.
    engine::Random copy = engine::Random::Shared();
    // Drawing from the copy advances the copy alone. The XOR keeps the seed from being equal to
    // the number the game's own stream will hand out next.
    parts.leaderboard->random.Seed(copy.NextU32() ^ 0x1EADB0A2u);
    // Without a win screen the leaderboard popup is still built, but the manager pointer stays
    // null.
    if (winScreen != nullptr) {
        engine::GameObject& show = scene.CreateGameObject("LeaderboardShow", &winScreen->transform());
        engine::RectTransform::Of(show).FillParent();
        parts.leaderboardManager = &show.AddComponent<LeaderboardManager>();
        parts.leaderboardManager->leaderboard = parts.leaderboard;
        parts.leaderboardManager->leaderboardShowDelay = s.leaderboardShowDelay;
    }

    // Consent: shown at start until accepted.
    parts.consentCanvas = &AddCanvas(scene, "ConsentCanvas", s.consentSortOrder);
    // The stored consent is read once, here; the panel starts visible only if the setting asks for
    // it and nothing was accepted earlier.
    parts.consent = &PopupsTemplates::BuildConsentPanel(scene, parts.consentCanvas->transform(), s.look,
                                                        s.consentVisibleAtStart && !GDPR::Accepted());
    parts.consent->privacyUrl = s.privacyUrl;

    // Connection.
    parts.connectionCanvas = &AddCanvas(scene, "ConnectionCanvas", s.connectionSortOrder);
    parts.connection =
        &PopupsTemplates::BuildConnectionPopup(scene, parts.connectionCanvas->transform(), s.look);
    parts.connection->requireNetwork = s.requireNetwork;
    parts.connection->timer = s.connectionTimer;
    return parts;
}

void ConnectAutoPlayerToPopups(AutoPlayer& player, const PopupsParts& popups) {
    // The lambdas below outlive this call, so they keep handles and not raw pointers. A handle
    // that yields null counts as a hidden popup.
    struct Target {
        engine::Handle<engine::Canvas> canvas;
        engine::Handle<engine::GameObject> button;
    };
    // Front to back: the topmost popup is answered first.
    std::vector<Target> targets;
    // A missing popup or an unknown path is skipped without an error. The paths start at the
    // owner's transform, so renaming an object in the templates drops that popup from the list.
    auto add = [&targets](engine::Canvas* canvas, engine::Component* owner, const char* button) {
        if (canvas != nullptr && owner != nullptr) {
            if (engine::Transform* b = owner->transform().Find(button)) {
                targets.push_back({canvas, &b->gameObject()});
            }
        }
    };
    // This order is written out by hand and not read from the canvases' sortOrder, so the two have
    // to agree when a sort order changes.
    add(popups.connectionCanvas, popups.connection, "ConnectionPopup/Card/RetryButton");
    add(popups.consentCanvas, popups.consent, "ConsentPanel/Card/AcceptButton");
    add(popups.rateCanvas, popups.rate, "Backdrop/Card/NotNowButton");
    add(popups.leaderboardCanvas, popups.leaderboard, "Holder/Card/CloseButton");
    auto popupTap = [targets]() -> std::optional<glm::vec2> {
        for (const Target& t : targets) {
            engine::GameObject* button = t.button.Get();
            if (const auto point =
                    ScreenPoint(t.canvas.Get(), button != nullptr ? &button->transform() : nullptr)) {
                return point;
            }
        }
        return std::nullopt;
    };
    // Whatever else the player would tap lies under a popup that is up: the popup goes first.
    std::function<std::optional<glm::vec2>(bool)> screens = std::move(player.screenTap);
    player.screenTap = [popupTap, screens](bool playWanted) -> std::optional<glm::vec2> {
        if (const auto point = popupTap()) {
            return point;
        }
        return screens ? screens(playWanted) : std::nullopt;
    };
    // An unset daily callback stays unset; a set one is replaced by the wrapper.
    if (std::function<std::optional<glm::vec2>()> daily = std::move(player.dailyTap)) {
        player.dailyTap = [popupTap, daily]() -> std::optional<glm::vec2> {
            // While a popup is up this yields nothing, since the popup's own point is delivered
            // through screenTap.
            return popupTap() ? std::nullopt : daily();
        };
    }
}

} // namespace beadloom
