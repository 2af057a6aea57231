/*
 * Checks the economy tables, then builds the upgrades window, the start screen's way into it and
 * the booster page. The two tracks and the two boosters get their buttons here, while prices,
 * levels and timers are left to the managers and components they are wired to. BuildUpgrades comes
 * first, as the Connect functions and BoosterSwitchesOf work on the parts it returns. They add the
 * built-in player's view of the buttons, the percentage label and the panel's switches. Most
 * callbacks hold handles and test them before use, so they do nothing once the object is gone.
 */
#include "scene/UpgradesBuilder.h"

#include "economy/Booster.h"
#include "economy/BoosterManager.h"
#include "economy/PurchasesPercentage.h"
#include "economy/UpgradeOption.h"
#include "economy/UpgradesManager.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/tween/Animator.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/PipeControl.h"
#include "gameplay/Selector.h"
#include "scene/AutoPlayer.h"
#include "scene/BoosterNotices.h"
#include "scene/ScreensBuilder.h"
#include "scene/TubeBuilder.h"
#include "scene/UiPieces.h"
#include "scene/UpgradesPercentageNotice.h"
#include "ui/UIFunctionality.h"
#include "ui/UIManager.h"
#include "ui/UIUpdates.h"
#include "ui/dev/BoosterSwitches.h"

#include <fmt/format.h>

namespace beadloom {

namespace {

// The panel's switches, one per booster type, through the page's buttons.
class BoosterSwitchBoard : public engine::Component, public BoosterSwitches {
public:
    // Filled by BoosterSwitchesOf; handles, so a destroyed button reads as null in Find.
    std::vector<engine::Handle<Booster>> buttons;

    // A type without a living button counts as not active.
    bool IsBoosterActive(BoosterType type) const override {
        const Booster* b = Find(type);
        return b != nullptr && b->Running();
    }
    void SetBoosterActive(BoosterType type, bool active) override {
        if (Booster* b = Find(type)) {
            active ? b->Activate() : b->End();
        }
    }

private:
    // Gives the first living button of the type, or null; both switches above go through here.
    Booster* Find(BoosterType type) const {
        for (const auto& h : buttons) {
            if (Booster* b = h.Get(); b != nullptr && b->boosterType == type) {
                return b;
            }
        }
        return nullptr;
    }
};

// Returns false in every case, so a check can end with "return Refuse(...)". The quit request does
// not leave the function: the caller goes on with that false.
bool Refuse(const std::string& what) {
    const std::string reason = "Settings/scene: " + what;
    engine::Debug::LogError("{}", reason);
    engine::Application::Quit(3, reason);
    return false;
}

// A table's lists: costs that are not negative and rise level by level, values not negative, and
// (when given) a text per level.
bool CheckTable(const char* costsKey, const std::vector<int>& costs, const char* valuesKey,
                const std::vector<float>& values, const char* textsKey,
                const std::vector<std::string>* texts) {
    // The lengths are compared first because the loop below reads values by the index of costs.
    if (costs.size() != values.size()) {
        return Refuse(fmt::format("{} has {} levels but {} has {}; give both one entry per level", costsKey,
                                  costs.size(), valuesKey, values.size()));
    }
    if (texts != nullptr && texts->size() != costs.size()) {
        return Refuse(fmt::format("{} has {} levels but {} has {}; give both one entry per level", textsKey,
                                  texts->size(), costsKey, costs.size()));
    }
    for (size_t i = 0; i < costs.size(); ++i) {
        if (costs[i] < 0) {
            return Refuse(fmt::format("{}[{}] is {}; a cost cannot be negative", costsKey, i, costs[i]));
        }
        // Equal neighbours are refused too: 50, 100, 100 fails at level 2.
        if (i > 0 && costs[i] <= costs[i - 1]) {
            return Refuse(fmt::format("{} is not increasing: {} at level {} after {}", costsKey, costs[i], i,
                                      costs[i - 1]));
        }
        // Written as a negated comparison so that NaN, which fails every comparison, is refused as
        // well.
        if (!(values[i] >= 0.0f)) {
            return Refuse(fmt::format("{}[{}] is {}; it cannot be negative", valuesKey, i, values[i]));
        }
    }
    return true;
}

bool CheckDuration(const char* key, float seconds) {
    // Zero, negative numbers and NaN all fall through to the refusal.
    if (seconds > 0.0f) {
        return true;
    }
    return Refuse(fmt::format("{} is {}; a booster must last more than 0 seconds", key, seconds));
}

// Zips the lists into levels, stopping at the shorter of the two; a missing text becomes an empty
// one.
std::vector<Upgrade> TableOf(const std::vector<int>& costs, const std::vector<float>& values,
                             const std::vector<std::string>* texts) {
    std::vector<Upgrade> table;
    for (size_t i = 0; i < costs.size() && i < values.size(); ++i) {
        table.emplace_back(costs[i], values[i], texts != nullptr && i < texts->size() ? (*texts)[i] : "");
    }
    return table;
}

// The tube's pop: wider and a little taller, then back with an overshoot.
std::function<void()> TubeAnimation(engine::GameObject* model, const MainSceneSettings::Upgrades& u) {
    // Without a model the result is an empty function, which must be tested before it is called.
    if (model == nullptr) {
        return {};
    }
    auto& animator = model->AddComponent<engine::Animator>();
    engine::Transform* t = &model->transform();
    animator.AddState("Idle", [t] { return engine::Tweens::Scale(*t, {1.0f, 1.0f, 1.0f}, 0.1f); });
    const float half = u.animationSeconds * 0.5f;
    // Height grows by 0.4 of what the width gains: an animationScale of 1.5 gives 1.5 across and 1
    // + 0.5 * 0.4 = 1.2 up.
    const glm::vec3 big{u.animationScale, 1.0f + (u.animationScale - 1.0f) * 0.4f, u.animationScale};
    // Each of the two legs takes half of animationSeconds, so the whole pop lasts that long.
    animator.AddState("Upgrade", [t, big, half] {
        engine::TweenHandle sequence = engine::Tweens::Sequence();
        sequence.Append(engine::Tweens::Scale(*t, big, half).SetEase(engine::Ease::OutQuad));
        sequence.Append(engine::Tweens::Scale(*t, {1.0f, 1.0f, 1.0f}, half).SetEase(engine::Ease::OutBack));
        return sequence;
    });
    animator.AddTransitionOnEnd("Upgrade", "Idle");
    // The callback is copied into the manager and the boosters, which are not part of the tube;
    // the handle covers the case that the model goes first.
    return [a = engine::Handle<engine::Animator>(&animator)] {
        if (engine::Animator* animatorNow = a.Get()) {
            animatorNow->Play("Upgrade");
        }
    };
}

// The centre of a UI element on the screen, when it is shown and lies on the screen.
std::optional<glm::vec2> ScreenPoint(const engine::GameObject* element) {
    if (element == nullptr || !element->ActiveInHierarchy()) {
        return std::nullopt;
    }
    // The lookups below are done on a non-const object; the const in the signature is for the
    // callers.
    engine::GameObject& go = const_cast<engine::GameObject&>(*element);
    engine::Canvas* canvas = go.GetComponentInParent<engine::Canvas>();
    if (canvas == nullptr || !canvas->IsVisibleInTree()) {
        return std::nullopt;
    }
    // Corners 0 and 2 lie opposite each other, so their average is the centre of the element
    // whatever its pivot.
    const auto corners = engine::RectTransform::Of(go).GetWorldCorners();
    const glm::vec4 p = canvas->CanvasToScreen() * glm::vec4((corners[0] + corners[2]) * 0.5f, 1.0f);
    // Keeps the point at least one pixel inside the edges: on a screen 1080 wide, x has to lie
    // between 1 and 1079.
    if (p.x < 1.0f || p.y < 1.0f || p.x > static_cast<float>(engine::Screen::Width()) - 1.0f ||
        p.y > static_cast<float>(engine::Screen::Height()) - 1.0f) {
        return std::nullopt;
    }
    return glm::vec2(p.x, p.y);
}

// Turns a handle to a component into its object's screen point; a dead handle gives no point.
template <typename T> std::optional<glm::vec2> ScreenPointOf(const engine::Handle<T>& h) {
    const T* c = h.Get();
    return ScreenPoint(c != nullptr ? &c->gameObject() : nullptr);
}

} // namespace

// Fills the player's economy view with functions that look up the state at the moment they are
// called. They capture handles by value, so they do not depend on the parts or screens passed in
// here. Without a manager the view is left as it was.
void ConnectAutoPlayer(AutoPlayer& player, const UpgradesParts& parts, const ScreensParts& screens) {
    if (parts.manager == nullptr) {
        return;
    }
    const engine::Handle<UpgradesManager> manager = parts.manager;
    AutoPlayer::EconomyView& view = player.economy;
    view.windowOpen = [manager] {
        const UpgradesManager* m = manager.Get();
        return m != nullptr && m->WindowOpen();
    };
    // Needs the upgrades switched on as well as coins for at least one of the tracks.
    view.canAfford = [manager] {
        const UpgradesManager* m = manager.Get();
        return m != nullptr && m->useUpgrades &&
               (m->CanAfford(UpgradeType::SUCKDELAY) || m->CanAfford(UpgradeType::INCOME));
    };
    // Index 0 is SUCKDELAY and 1 is INCOME, the order in which BuildUpgrades stores them.
    const engine::Handle<engine::Button> coins[2] = {parts.coinButtons[0], parts.coinButtons[1]};
    view.affordableBuy = [manager, coins]() -> std::optional<glm::vec2> {
        const UpgradesManager* m = manager.Get();
        if (m == nullptr) {
            return std::nullopt;
        }
        // The cheaper of the two levels it can pay.
        std::optional<glm::vec2> best;
        int bestCost = 0;
        for (const UpgradeType type : {UpgradeType::SUCKDELAY, UpgradeType::INCOME}) {
            // This test has to come before the table lookup below, which reads the level after the
            // stored one and has no range check of its own.
            if (!m->CanAfford(type)) {
                continue;
            }
            // The price is that of the next level: with a stored level of 2 it is the cost in
            // entry 3.
            const int cost = m->Table(type)[static_cast<size_t>(m->StoredLevel(type) + 1)].cost;
            const auto at = ScreenPointOf(coins[type == UpgradeType::SUCKDELAY ? 0 : 1]);
            // A button that is hidden or off the screen is passed over even when it is cheaper. On
            // equal costs the strict comparison keeps the first one, SUCKDELAY.
            if (at && (!best || cost < bestCost)) {
                best = at;
                bestCost = cost;
            }
        }
        return best;
    };
    const engine::Handle<engine::Button> videos[2] = {parts.videoButtons[0], parts.videoButtons[1]};
    view.videoBuy = [manager, videos]() -> std::optional<glm::vec2> {
        const UpgradesManager* m = manager.Get();
        if (m == nullptr || !m->IsRewardedReady()) {
            return std::nullopt;
        }
        // Takes the first video button that can be pressed and seen, so SUCKDELAY goes before
        // INCOME.
        for (int i = 0; i < 2; ++i) {
            const engine::Button* b = videos[i].Get();
            if (b != nullptr && b->IsInteractable()) {
                if (const auto at = ScreenPointOf(videos[i])) {
                    return at;
                }
            }
        }
        return std::nullopt;
    };
    view.closeButton = [close = engine::Handle<engine::Button>(parts.closeButton)] {
        return ScreenPointOf(close);
    };
    view.openButton = [open = engine::Handle<engine::Button>(parts.openButton)] {
        return ScreenPointOf(open);
    };
    view.homeButton = [home = engine::Handle<engine::Button>(screens.home)] { return ScreenPointOf(home); };
    // Copied into handles so that the function below does not keep the plain pointers of the
    // parts.
    std::vector<engine::Handle<Booster>> boosters(parts.boosterButtons.begin(), parts.boosterButtons.end());
    view.boosterButtons = [boosters] {
        std::vector<glm::vec2> out;
        for (const auto& h : boosters) {
            const Booster* b = h.Get();
            // A running booster is left out, so the player is offered just those it could start.
            if (b == nullptr || b->Running()) {
                continue;
            }
            if (const auto at = ScreenPointOf(h)) {
                out.push_back(*at);
            }
        }
        return out;
    };
    view.videoReady = [manager] {
        const UpgradesManager* m = manager.Get();
        return m != nullptr && m->IsRewardedReady();
    };
    // Draws from a copy, so seeding the player does not move the shared generator on and the other
    // users of it see the same sequence.
    engine::Random copy = engine::Random::Shared();
    player.economyRandom.Seed(copy.NextU32() ^ 0xB0057u);
}

// Adds the switch board to the booster manager's object, which then owns it. Each call adds
// another board, so call it once for a scene. Gives null when there is no booster manager.
BoosterSwitches* BoosterSwitchesOf(const UpgradesParts& parts) {
    if (parts.boosters == nullptr) {
        return nullptr;
    }
    auto& board = parts.boosters->gameObject().AddComponent<BoosterSwitchBoard>();
    board.buttons.assign(parts.boosterButtons.begin(), parts.boosterButtons.end());
    return &board;
}

void ConnectUpgradesPercentage(DisplayUpgradesPurchases* percentage, const UpgradesParts& parts) {
    if (percentage == nullptr || parts.manager == nullptr) {
        return;
    }
    const engine::Handle<UpgradesManager> manager = parts.manager;
    // Both counts read 0 once the manager is gone.
    percentage->unlockedItems = [manager] {
        const UpgradesManager* m = manager.Get();
        return m != nullptr ? m->ReturnUnlockedItems() : 0.0f;
    };
    percentage->totalItems = [manager] {
        const UpgradesManager* m = manager.Get();
        return m != nullptr ? m->ReturnTotalItems() : 0.0f;
    };
    percentage->gameObject().AddComponent<UpgradesPercentageNotice>();
    // Comes after both count functions are set, so the first text is made with them in place.
    percentage->SetText();
}

// The checks are chained with &&, so the first fault ends them and a single error is reported. The
// income track has no texts, hence the two nulls. Returns true when all four pass.
bool CheckEconomySettings(const MainSceneSettings& settings) {
    const auto& u = settings.upgrades;
    const auto& b = settings.boosters;
    return CheckTable("upgrades.suckDelayCosts", u.suckDelayCosts, "upgrades.suckDelays", u.suckDelays,
                      "upgrades.suckDelayTexts", &u.suckDelayTexts) &&
           CheckTable("upgrades.incomeCosts", u.incomeCosts, "upgrades.incomeMultipliers",
                      u.incomeMultipliers, nullptr, nullptr) &&
           CheckDuration("boosters.speedSeconds", b.speedSeconds) &&
           CheckDuration("boosters.incomeSeconds", b.incomeSeconds);
}

UpgradesParts BuildUpgrades(const SceneContext& ctx, const TubeParts& tube, const ScreensParts& screens,
                            const RewardedVideo& rewarded) {
    engine::Scene& scene = ctx.scene;
    const auto& u = ctx.settings.upgrades;
    const auto& bs = ctx.settings.boosters;
    const auto& s = ctx.settings.screens;
    UiPieces ui{scene};
    UpgradesParts parts;
    // A fault does not end the building: the quit has been requested, and the code below still
    // makes a full set of parts, using default tables and times.
    const bool good = CheckEconomySettings(ctx.settings);
    // Both functions hold their own copy of the RewardedVideo, since they are kept by the manager
    // and the boosters after this call returns.
    const auto ready = [rewarded] { return rewarded.IsReady(); };
    const auto show = [rewarded](std::function<void()> onRewarded) {
        return rewarded.Show(std::move(onRewarded));
    };
    // One animation for all: the upgrades manager and both boosters play the same pop on the tube.
    // It is made once, as each call would add another Animator to the model.
    const std::function<void()> pop =
        TubeAnimation(tube.control != nullptr ? tube.control->tubeModel : nullptr, u);

    // --- The window: a blocker over everything below it, the panel, a row per track.
    engine::GameObject& root = scene.CreateGameObject("UpgradesCanvas");
    root.AddComponent<engine::Canvas>().sortOrder = u.sortOrder;
    // Takes pointer hits, so taps beside the window do not reach what is underneath.
    engine::Image& blocker = ui.Image(root.transform(), "UpgradesBlocker", "", u.backdrop, {}, true);
    engine::RectTransform::Of(blocker.gameObject()).FillParent();
    engine::Image& window =
        ui.Image(root.transform(), "UpgradesWindow", "Panel", s.buttonColor, u.window, true);
    const glm::vec2 size = u.window.size;
    // The title is 240 narrower than the window, which leaves 120 on either side and keeps it off
    // the close button's corner.
    ui.Text(window.transform(), "Title", u.title, u.titleFontSize, s.textColor,
            {{0.5f, 1.0f}, {size.x - 240.0f, 130.0f}, {0.0f, -95.0f}});
    engine::Button& close =
        ui.IconButton(window.transform(), "CloseButton", "IconClose",
                      {{1.0f, 1.0f}, {s.roundButtonSize, s.roundButtonSize}, {-70.0f, -70.0f}}, s.buttonColor,
                      s.iconColor, s.iconScale, s.shadowColor);
    parts.closeButton = &close;

    // The manager sits on the canvas object, not on the window, because the window and blocker are
    // switched off while it has to stay active.
    auto& manager = root.AddComponent<UpgradesManager>();
    manager.useUpgrades = u.useUpgrades;
    manager.startUpgradesOpen = u.startUpgradesOpen;
    manager.tubeAnimation = pop;
    manager.upgradesWindow = &window.gameObject();
    manager.blocker = &blocker.gameObject();
    if (good) {
        manager.delayReductionUpgrades = TableOf(u.suckDelayCosts, u.suckDelays, &u.suckDelayTexts);
        manager.incomeUpgrades = TableOf(u.incomeCosts, u.incomeMultipliers, nullptr);
    } else {
        // Default-constructed settings stand in for both tables, even if just one was refused or
        // the fault was in a booster's time.
        const MainSceneSettings::Upgrades d;
        manager.delayReductionUpgrades = TableOf(d.suckDelayCosts, d.suckDelays, &d.suckDelayTexts);
        manager.incomeUpgrades = TableOf(d.incomeCosts, d.incomeMultipliers, nullptr);
    }
    manager.isRewardedReady = ready;
    manager.showRewarded = show;

    const float rowWidth = size.x - 100.0f;
    // The 300 kept back are 190 above the first row, 40 between the rows and 70 below. For a
    // window 1300 high a row is 500: the first is centred at -440 and covers -190 to -690, the
    // second at -980 and covers -730 to -1230.
    const float rowHeight = (size.y - 300.0f) / 2.0f;
    struct Track {
        UpgradeType type;
        const char* name;
        const char* label;
        const char* icon;
        float y;
    };
    const Track tracks[] = {
        {UpgradeType::SUCKDELAY, "SuckDelay", "TUBE SPEED", "IconBolt", -190.0f - rowHeight * 0.5f},
        {UpgradeType::INCOME, "Income", "INCOME", "IconCoin", -230.0f - rowHeight * 1.5f}};
    for (const Track& track : tracks) {
        engine::Image& row = ui.Image(window.transform(), std::string(track.name) + "Panel", "Button",
                                      u.rowColor, {{0.5f, 1.0f}, {rowWidth, rowHeight}, {0.0f, track.y}});
        auto& option = row.gameObject().AddComponent<UpgradeOption>();
        option.upgradeType = track.type;
        // The coin keeps its own colours; the bolt takes the screens' icon colour.
        const engine::Color tint = track.type == UpgradeType::INCOME ? engine::Color::White() : s.iconColor;
        ui.Image(row.transform(), "Icon", track.icon, tint,
                 {{0.0f, 1.0f}, {120.0f, 120.0f}, {100.0f, -95.0f}})
            .preserveAspect = true;
        const UiPlacement nameAt{{0.5f, 1.0f}, {rowWidth - 260.0f, 70.0f}, {60.0f, -55.0f}};
        ui.Text(row.transform(), "Name", track.label, u.nameFontSize, s.textColor, nameAt);
        // This text and the price are placeholders; the option gets pointers to both labels so
        // that it can write the real ones.
        option.levelText = &ui.Text(row.transform(), "LevelText", "Level 1", u.fontSize * 0.85f, s.iconColor,
                                    {{0.5f, 1.0f}, {rowWidth - 260.0f, 56.0f}, {60.0f, -115.0f}});
        option.levelValueText = &ui.Text(row.transform(), "LevelValueText", "", u.fontSize, s.textColor,
                                         {{0.5f, 1.0f}, {rowWidth - 260.0f, 60.0f}, {60.0f, -170.0f}});
        // Two buttons share the row with gaps of 30: in a row 800 wide each is 355, centred 192.5
        // from the middle. That leaves 30 between them and 30 at each end.
        const glm::vec2 buttonSize{(rowWidth - 90.0f) / 2.0f, 110.0f};
        engine::Button& coin = ui.Button(row.transform(), "CoinButton", s.accentColor,
                                         {{0.5f, 0.0f}, buttonSize, {-(buttonSize.x + 30.0f) / 2.0f, 85.0f}});
        ui.Image(coin.transform(), "CoinIcon", "IconCoin", engine::Color::White(),
                 {{0.0f, 0.5f}, {76.0f, 76.0f}, {65.0f, 0.0f}})
            .preserveAspect = true;
        engine::Text& price = ui.Text(coin.transform(), "Price", "0", u.fontSize, s.accentTextColor,
                                      {{0.5f, 0.5f}, {buttonSize.x - 120.0f, 90.0f}, {35.0f, 0.0f}});
        engine::Button& video = ui.Button(row.transform(), "VideoButton", s.iconColor,
                                          {{0.5f, 0.0f}, buttonSize, {(buttonSize.x + 30.0f) / 2.0f, 85.0f}});
        ui.Image(video.transform(), "VideoIcon", "IconVideo", s.accentTextColor,
                 {{0.0f, 0.5f}, {70.0f, 70.0f}, {65.0f, 0.0f}})
            .preserveAspect = true;
        engine::Text& free = ui.Text(video.transform(), "Free", "FREE", u.fontSize, s.accentTextColor,
                                     {{0.5f, 0.5f}, {buttonSize.x - 120.0f, 90.0f}, {35.0f, 0.0f}});
        // The coin button comes first and the video button second.
        option.optionButton = {&coin.gameObject(), &video.gameObject()};
        option.coinPurchaceButton = &coin.gameObject();
        option.rewardPurchaceButton = &video.gameObject();
        option.priceButtonText = &price;
        // UiPieces::Button puts the face image on the button's own object, so this lookup finds
        // it.
        option.coinButtonBackground = coin.gameObject().GetComponent<engine::Image>();
        option.coinButtonText = &price;
        option.rewardButtonBackground = video.gameObject().GetComponent<engine::Image>();
        option.rewardButtonPrice = &free;
        manager.upgradeOptions.emplace_back(&option);
        // A plain pointer will do for the row and close buttons, because they are descendants of
        // the object that holds the manager.
        UpgradesManager* m = &manager;
        const bool power = track.type == UpgradeType::SUCKDELAY;
        // The argument tells the two ways of buying apart: true from the coin button, false from
        // the video button.
        coin.onClick.AddListener([m, power] { power ? m->OnUpgradePower(true) : m->OnUpgradeIncome(true); });
        video.onClick.AddListener(
            [m, power] { power ? m->OnUpgradePower(false) : m->OnUpgradeIncome(false); });
        // The same order that ConnectAutoPlayer reads: 0 for the tube's speed, 1 for income.
        const int index = power ? 0 : 1;
        parts.coinButtons[index] = &coin;
        parts.videoButtons[index] = &video;
        (power ? parts.suckDelay : parts.income) = &option;
    }
    UpgradesManager* m = &manager;
    close.onClick.AddListener([m] { m->CloseWindow(); });

    // --- The start screen's button, with the marker of an affordable level.
    if (engine::Button* open = screens.upgradesButton) {
        // Shown from here on, as there is now a window for it to open; without this button the
        // window is still built and openButton stays null.
        open->gameObject().SetActive(true);
        open->onClick.AddListener([m] { m->OpenUpgradesWindow(); });
        engine::Image& marker = ui.Image(open->transform(), "NewUpgrade", "Circle", u.markerColor,
                                         {{1.0f, 1.0f}, {54.0f, 54.0f}, {-12.0f, -12.0f}});
        ui.FullText(marker.transform(), "Mark", "!", 40.0f, s.accentTextColor);
        // Starts hidden; the manager holds it among its notificationIcons and decides when it
        // shows.
        marker.gameObject().SetActive(false);
        manager.notificationIcons.emplace_back(&marker.gameObject());
        manager.upgradesUIElements.emplace_back(&open->gameObject());
        parts.openButton = open;
    }
    manager.upgradesUIElements.emplace_back(&window.gameObject());
    manager.upgradesUIElements.emplace_back(&blocker.gameObject());
    // The start screen is taken to be the parent of the play button, so moving that button to
    // another parent changes what the manager is given.
    if (screens.play != nullptr && screens.play->transform().Parent() != nullptr) {
        manager.startScreen = &screens.play->transform().Parent()->gameObject();
    }
    if (screens.manager != nullptr) {
        // The UI manager belongs to another object and may outlive this one, so it gets a handle,
        // not the plain pointer.
        screens.manager->closeUpgradesWindow = [h = engine::Handle<UpgradesManager>(m)] {
            if (UpgradesManager* now = h.Get()) {
                now->CloseWindow();
            }
        };
    }
    // The mouth has to know whether upgrades are in use, so it gets the same switch as the
    // manager.
    if (tube.mouth != nullptr) {
        tube.mouth->upgradesInUse = u.useUpgrades;
    }
    // Hidden once everything in it has been built and wired; the canvas object stays active with
    // the manager on it.
    window.gameObject().SetActive(false);
    blocker.gameObject().SetActive(false);
    parts.manager = &manager;

    // --- The booster page on the game canvas, and the manager that shows it.
    engine::Transform* gameCanvas = ctx.canvases.game != nullptr ? &ctx.canvases.game->transform() : nullptr;
    // Without a game canvas the parent is null and the object is created with no parent.
    engine::GameObject& boosters = scene.CreateGameObject("Boosters", gameCanvas);
    engine::RectTransform::Of(boosters).FillParent();
    engine::GameObject& page = scene.CreateGameObject("BoosterPage", &boosters.transform());
    // The page is placed inside an object that fills the canvas, so its anchor refers to the whole
    // game canvas.
    engine::RectTransform::Of(page).Place(bs.page.anchor, bs.page.size, bs.page.position);
    // The manager and the notices live on an object of their own that is never hidden, so the wait
    // for the first touch and the notices go on whatever shows the game canvas.
    engine::GameObject& control = scene.CreateGameObject("BoosterManager");
    auto& boosterManager = control.AddComponent<BoosterManager>();
    boosterManager.useBoosters = bs.useBoosters;
    boosterManager.boosterPage = &page;
    struct Kind {
        BoosterType type;
        const char* name;
        const char* icon;
        engine::Color color;
        float seconds;
        float y;
    };
    // The buttons lie one step above and one below the page's centre: at a size of 200 the step is
    // 124, so the centres are 248 apart with 48 between the edges.
    const float step = bs.buttonSize * 0.62f;
    const Kind kinds[] = {
        {BoosterType::SPEED, "SpeedBooster", "IconBolt", bs.speedColor, bs.speedSeconds, step},
        {BoosterType::INCOME, "IncomeBooster", "IconCoin", bs.incomeColor, bs.incomeSeconds, -step}};
    for (const Kind& k : kinds) {
        const float b = bs.buttonSize;
        engine::Button& button =
            ui.Button(page.transform(), k.name, k.color, {{0.5f, 0.5f}, {b, b}, {0.0f, k.y}});
        ui.Image(button.transform(), "Icon", k.icon, engine::Color::White(),
                 {{0.5f, 0.5f}, {b * 0.5f, b * 0.5f}, {0.0f, b * 0.1f}})
            .preserveAspect = true;
        // Sizes go with the button: at 200 the ad icon is 56 wide and its position is 40 in from
        // the top right corner on both axes.
        engine::Image& adIcon = ui.Image(button.transform(), "AdIcon", "IconVideo", s.iconColor,
                                         {{1.0f, 1.0f}, {b * 0.28f, b * 0.28f}, {-b * 0.2f, -b * 0.2f}});
        adIcon.preserveAspect = true;
        engine::Text& startText =
            ui.Text(button.transform(), "StartTimer", "", bs.fontSize, s.textColor,
                    {{0.5f, 0.0f}, {b, b * 0.3f}, {0.0f, b * 0.17f}}, s.outlineColor, 3.0f);
        engine::Text& counter =
            ui.Text(button.transform(), "Counter", "", bs.fontSize * 1.3f, s.textColor,
                    {{0.5f, 0.5f}, {b, b * 0.4f}, {0.0f, -b * 0.2f}}, s.outlineColor, 4.0f);
        // The counter starts hidden while the start timer's label stays active, though still
        // empty; the booster has both.
        counter.gameObject().SetActive(false);
        auto& booster = button.gameObject().AddComponent<Booster>();
        booster.boosterType = k.type;
        // When the settings were refused the time may be zero or negative, so both boosters then
        // last 30 seconds.
        booster.boosterTimer = good ? k.seconds : 30.0f;
        booster.adIcon = &adIcon.gameObject();
        booster.boosterStartTimer = &startText;
        booster.boosterCounter = &counter;
        booster.tubeAnimation = pop;
        booster.buttonBackground = button.gameObject().GetComponent<engine::Image>();
        booster.button = &button;
        booster.isRewardedReady = ready;
        booster.showRewarded = show;
        // Booster and button share one object, so the listener can keep a plain pointer.
        Booster* bp = &booster;
        button.onClick.AddListener([bp] { bp->OnActivateBooster(); });
        parts.boosterButtons.push_back(&booster);
    }
    // Just the page is hidden; its parent stays active, and the manager, on its own object, holds
    // the page so that it can show it later.
    page.SetActive(false);
    auto& notices = control.AddComponent<BoosterNotices>();
    // The mouth and the screens' components are passed on as they are, and the mouth can be null,
    // as the test further up allows for.
    notices.mouth = tube.mouth;
    notices.updates = screens.updates;
    notices.functionality = screens.functionality;
    parts.boosters = &boosterManager;
    return parts;
}

} // namespace beadloom
