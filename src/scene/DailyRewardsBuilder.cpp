/*
 * Builds the daily calendar's window and connects it to the start screen's calendar button, the
 * new-reward marker and the percentage texts. The rewards are checked before anything is created,
 * and a refused list ends the build. DailyCalendar and DailyRewardsScripts sit on the canvas root
 * and not on the window, so they stay active while the window is hidden. Button listeners and the
 * built-in player's tap function hold handles and look their targets up on each use. The tap
 * function is handed back in the parts and picks the next button to press from the calendar's
 * state.
 */
#include "scene/DailyRewardsBuilder.h"

#include "economy/DailyCalendar.h"
#include "economy/DailyCalendarDay.h"
#include "economy/DailyRewardsScripts.h"
#include "economy/DisplayDailyRewardsPercentage.h"
#include "economy/PurchasesPercentage.h"
#include "economy/UniversalClaimButton.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "scene/ScreensBuilder.h"
#include "scene/UiPieces.h"

#include <fmt/format.h>

#include <memory>
#include <string>

namespace beadloom {

namespace {

// The centre of a UI element on the screen, when it is shown and lies on the screen.
std::optional<glm::vec2> ScreenPointOf(engine::GameObject* element) {
    if (element == nullptr || !element->ActiveInHierarchy()) {
        return std::nullopt;
    }
    // An element can be active while its canvas is switched off, so the canvas is asked as well.
    engine::Canvas* canvas = element->GetComponentInParent<engine::Canvas>();
    if (canvas == nullptr || !canvas->IsVisibleInTree()) {
        return std::nullopt;
    }
    const auto corners = engine::RectTransform::Of(*element).GetWorldCorners();
    // Corners 0 and 2 lie opposite each other, so their midpoint is the centre of the element.
    const glm::vec4 p = canvas->CanvasToScreen() * glm::vec4((corners[0] + corners[2]) * 0.5f, 1.0f);
    // The point must lie at least one pixel inside the edges: on a 1080 wide screen x may run from
    // 1 to 1079.
    if (p.x < 1.0f || p.y < 1.0f || p.x > static_cast<float>(engine::Screen::Width()) - 1.0f ||
        p.y > static_cast<float>(engine::Screen::Height()) - 1.0f) {
        return std::nullopt;
    }
    return glm::vec2(p.x, p.y);
}

// A percentage text under a start-screen feature button, which shows and hides it with itself.
engine::Text& PercentUnder(UiPieces& ui, engine::Transform& button, const MainSceneSettings& s) {
    const float size = s.screens.roundButtonSize;
    return ui.Text(
        button, "Percentage", "0%", s.dailyRewards.percentFontSize, s.screens.textColor,
        {{0.5f, 0.0f}, {size * 1.6f, s.dailyRewards.percentFontSize * 1.3f}, {0.0f, -size * 0.28f}},
        s.screens.outlineColor, 4.0f);
}

} // namespace

DailyRewardsParts BuildDailyRewards(const SceneContext& ctx, const ScreensParts& screens) {
    const auto& d = ctx.settings.dailyRewards;
    const auto& sc = ctx.settings.screens;
    engine::Scene& scene = ctx.scene;
    DailyRewardsParts parts;
    std::string why;
    // Nothing has been created at this point, so the parts go back untouched and the caller must
    // be ready for that. The day loop below reads d.rewards by index and relies on this check
    // coming first.
    if (!DailyCalendar::CheckRewards(d.rewards, "dailyRewards.rewards", why)) {
        const std::string reason = "Settings/scene: " + why;
        engine::Debug::LogError("{}", reason);
        engine::Application::Quit(3, reason);
        return parts;
    }
    UiPieces ui{scene};

    // --- The calendar's window, hidden until the calendar button opens it. The backdrop catches
    // every tap outside the panel.
    engine::GameObject& root = scene.CreateGameObject("DailyRewardsCanvas");
    root.AddComponent<engine::Canvas>().sortOrder = d.sortOrder;
    engine::GameObject& window = scene.CreateGameObject("DailyRewardsWindow", &root.transform());
    engine::RectTransform::Of(window).FillParent();
    window.AddComponent<engine::Image>().color = d.backdrop;
    // The shadow is a copy of the panel's placement, 80 larger each way and 14 lower; it is
    // created before the panel so that it is drawn behind it.
    UiPlacement shadow = d.panel;
    shadow.size += glm::vec2(80.0f, 80.0f);
    shadow.position.y -= 14.0f;
    ui.Image(window.transform(), "PanelShadow", "Shadow", sc.shadowColor, shadow);
    engine::Image& panel = ui.Image(window.transform(), "Panel", "Panel", sc.buttonColor, d.panel, true);
    ui.Text(panel.transform(), "Title", d.title, d.titleFontSize, sc.textColor,
            {{0.5f, 1.0f}, {d.panel.size.x, 130.0f}, {0.0f, -110.0f}});

    auto& calendar = root.AddComponent<DailyCalendar>();
    calendar.rewards = d.rewards;
    calendar.window = &window;
    calendar.rewardSprite = engine::SpriteLibrary::Get("IconCoin");
    calendar.availableDaySprite = engine::SpriteLibrary::Get("Button");
    calendar.claimedDaySprite = engine::SpriteLibrary::Get("Panel");
    calendar.lockedDaySprite = engine::SpriteLibrary::Get("Panel");
    calendar.availableDayColor = d.availableColor;
    calendar.claimedDayColor = d.claimedColor;
    calendar.lockedDayColor = d.lockedColor;

    // Days 1-4 on the first row, 5, 6 and the wide 7th on the second.
    engine::GameObject& days = scene.CreateGameObject("Days", &panel.transform());
    // Four days and three gaps make a row: days of 200 with gaps of 20 give 860. The second row is
    // as wide, 200 + 20 + 200 + 20 + 420, because the 7th day spans two days and the gap between
    // them.
    const float rowWidth = d.daySize.x * 4.0f + d.dayGap * 3.0f;
    const float rowsHeight = d.daySize.y * 2.0f + d.dayGap;
    engine::RectTransform::Of(days).Place({0.5f, 1.0f}, {rowWidth, rowsHeight},
                                          {0.0f, -d.daysTop - rowsHeight * 0.5f});
    for (int i = 0; i < DailyCalendar::kDaysInRound; ++i) {
        // For the 7th day, i = 6 gives column 2 and row 1; with the same sizes its left edge is at
        // 440 and its width of 420 ends at 860.
        const int column = i % 4;
        const bool last = i == DailyCalendar::kDaysInRound - 1;
        const glm::vec2 size = last ? glm::vec2(d.daySize.x * 2.0f + d.dayGap, d.daySize.y) : d.daySize;
        const float left = static_cast<float>(column) * (d.daySize.x + d.dayGap);
        const float top = static_cast<float>(i / 4) * (d.daySize.y + d.dayGap);
        const std::string name = fmt::format("Day{}", i + 1);
        // Offsets are measured from the container's top left corner to the centre of the day, so
        // half the size is added across and taken off downwards. For that 7th day x is 440 + 210 =
        // 650.
        engine::Button& button =
            ui.Button(days.transform(), name, d.lockedColor,
                      {{0.0f, 1.0f}, size, {left + size.x * 0.5f, -top - size.y * 0.5f}}, "Panel");
        engine::Transform& t = button.transform();
        ui.Text(t, "Label", fmt::format("DAY {}", i + 1), d.dayFontSize, sc.textColor,
                {{0.5f, 1.0f}, {size.x, d.dayFontSize * 1.4f}, {0.0f, -d.dayFontSize * 0.95f}});
        // The coin is scaled from the normal day's width even on the wide day: 200 gives 92 for
        // days 1 to 6 and 124 for the last.
        const float coin = d.daySize.x * (last ? 0.62f : 0.46f);
        ui.Image(t, "Coin", "IconCoin", engine::Color::White(), {{0.5f, 0.5f}, {coin, coin}, {0.0f, 4.0f}})
            .preserveAspect = true;
        ui.Text(t, "Reward", std::to_string(d.rewards[static_cast<size_t>(i)]), d.rewardFontSize,
                sc.textColor,
                {{0.5f, 0.0f}, {size.x, d.rewardFontSize * 1.3f}, {0.0f, d.rewardFontSize * 0.85f}},
                sc.outlineColor, 3.0f);
        // The check mark follows the coin's size, so it sits on the coin's lower right on the wide
        // day too. It starts hidden, and the day component holds it as its claimed mark.
        engine::Image& check = ui.Image(t, "Claimed", "IconCheck", sc.accentColor,
                                        {{0.5f, 0.5f}, {72.0f, 72.0f}, {coin * 0.45f, -coin * 0.3f}});
        check.preserveAspect = true;
        check.gameObject().SetActive(false);
        auto& day = button.gameObject().AddComponent<DailyCalendarDay>();
        day.dayNumber = i + 1;
        day.calendar = &calendar;
        day.background = button.gameObject().GetComponent<engine::Image>();
        day.claimedMark = &check.gameObject();
        // Days are added in order, so days[i] has the day number i + 1; code that uses both must
        // keep that step of one.
        calendar.days.push_back(&day);
    }
    // The line sits under the second row and is moved by the same daysTop and rowsHeight as the
    // grid, so it follows when the day size changes.
    engine::Text& status = ui.Text(panel.transform(), "Status", "", d.statusFontSize, sc.textColor,
                                   {{0.5f, 1.0f},
                                    {d.panel.size.x - 80.0f, d.statusFontSize * 1.5f},
                                    {0.0f, -d.daysTop - rowsHeight - d.statusFontSize * 1.6f}});
    calendar.statusText = &status;

    engine::Button& claim = ui.Button(panel.transform(), "ClaimButton", sc.accentColor, d.claim);
    engine::Text& claimText =
        ui.FullText(claim.transform(), "ClaimText", d.claimText, d.claimFontSize, sc.accentTextColor);
    // The button's face and its label are listed together so that the calendar can treat them as
    // one.
    calendar.claimGraphics = {claim.gameObject().GetComponent<engine::Image>(), &claimText};
    auto& universal = claim.gameObject().AddComponent<UniversalClaimButton>();
    // The claim button gets the container of the days and not a particular day, since which day is
    // due changes while this button stays the same.
    universal.buttonsContainerTransfrom = &days;
    claim.onClick.AddListener([u = engine::Handle<UniversalClaimButton>(&universal)] {
        if (UniversalClaimButton* c = u.Get()) {
            c->UniversalClaim();
        }
    });
    engine::Button& close = ui.IconButton(panel.transform(), "CloseButton", "IconClose", d.close,
                                          sc.buttonColor, sc.iconColor, sc.iconScale, sc.shadowColor);
    close.onClick.AddListener([c = engine::Handle<DailyCalendar>(&calendar)] {
        if (DailyCalendar* cal = c.Get()) {
            cal->Close();
        }
    });
    // The window is hidden once its content is complete; closing the calendar later does not touch
    // the root.
    window.SetActive(false);

    // --- The game's side, the start screen's button, its marker and the percentages.
    auto& scripts = root.AddComponent<DailyRewardsScripts>();
    scripts.calendar = &calendar;
    engine::Button* open = screens.calendarButton;
    // Without a calendar button the window and its scripts are still built, but the marker and the
    // percentages are left out.
    if (open != nullptr) {
        // The start screen is found by going up from the button: its parent is the row of feature
        // buttons and the row's parent is the screen. Another level in between would make the
        // searches by name come up empty.
        engine::Transform* row = open->transform().Parent();
        engine::Transform* start = row != nullptr ? row->Parent() : nullptr;
        if (start != nullptr) {
            for (const char* name : {"PlayButton", "PlayShadow", "SettingsButton"}) {
                // A name that is not found is passed over silently, so renaming one of these
                // objects on the start screen takes it out of the controlled list.
                if (engine::Transform* t = start->Find(name)) {
                    scripts.UIButtonsToControl.push_back(&t->gameObject());
                }
            }
            // The row goes in as a whole, which covers the calendar button and its neighbours with
            // one entry.
            scripts.UIButtonsToControl.push_back(&row->gameObject());
        }
        open->gameObject().SetActive(true);
        open->onClick.AddListener([s = engine::Handle<DailyRewardsScripts>(&scripts)] {
            if (DailyRewardsScripts* daily = s.Get()) {
                daily->ShowCalendar();
            }
        });
        const float size = sc.roundButtonSize;
        // The marker sits up and to the right of the button's centre: a button of 150 puts it 54
        // away on both axes. It starts hidden and is handed to the scripts, which have the say
        // over it.
        engine::Image& marker =
            ui.Image(open->transform(), "NewRewardMarker", "Circle", d.markerColor,
                     {{0.5f, 0.5f}, {d.markerSize, d.markerSize}, {size * 0.36f, size * 0.36f}});
        ui.FullText(marker.transform(), "Mark", "!", d.markerSize * 0.75f, engine::Color::White());
        marker.gameObject().SetActive(false);
        scripts.newDailyRewardIcons.push_back(&marker.gameObject());
        parts.marker = &marker.gameObject();

        auto& daily = PercentUnder(ui, open->transform(), ctx.settings)
                          .gameObject()
                          .AddComponent<DisplayDailyRewardsPercentage>();
        daily.dailyRewards = &scripts;
        parts.dailyPercentage = &daily;
        if (row != nullptr) {
            // These two buttons are optional: when the row lacks one, its percentage is not built
            // and its pointer in the parts is not set.
            if (engine::Transform* shop = row->Find("ShopButton")) {
                parts.shopPercentage =
                    &PercentUnder(ui, *shop, ctx.settings).gameObject().AddComponent<DisplayShopPurchases>();
            }
            if (engine::Transform* upgrades = row->Find("UpgradesButton")) {
                parts.upgradesPercentage = &PercentUnder(ui, *upgrades, ctx.settings)
                                                .gameObject()
                                                .AddComponent<DisplayUpgradesPurchases>();
            }
        }
    }

    parts.scripts = &scripts;
    parts.calendar = &calendar;
    parts.window = &window;
    parts.openButton = open;
    parts.claimButton = &claim;
    parts.closeButton = &close;

    // The built-in player opens the calendar when a reward waits, claims it and closes the window.
    // A flow that does not come about within a few taps is given up (with a warning), so the
    // player never stays stuck on the start screen.
    struct Flow {
        int taps = 0;
        bool gaveUp = false;
    };
    // The state is shared because the tap function may be copied; every copy then counts the same
    // taps. It also lets the function change the count although its own captures are read-only.
    auto flow = std::make_shared<Flow>();
    engine::Handle<DailyCalendar> cal = &calendar;
    engine::Handle<engine::Button> openHandle = open;
    engine::Handle<engine::Button> claimHandle = &claim;
    engine::Handle<engine::Button> closeHandle = &close;
    // Returns the point to tap now, or nothing when the calendar needs no tap. Everything is
    // captured by value, as the function is called long after this builder has returned.
    parts.autoTap = [=]() -> std::optional<glm::vec2> {
        DailyCalendar* c = cal.Get();
        if (c == nullptr || flow->gaveUp) {
            return std::nullopt;
        }
        std::optional<glm::vec2> tap;
        if (c->IsShown()) {
            // An open window is claimed first while a reward waits and closed afterwards, so a
            // normal run takes three taps: open, claim, close.
            engine::Button* b = (c->WaitingTimeExpired() ? claimHandle : closeHandle).Get();
            tap = ScreenPointOf(b != nullptr ? &b->gameObject() : nullptr);
        } else if (c->WaitingTimeExpired()) {
            engine::Button* b = openHandle.Get();
            tap = ScreenPointOf(b != nullptr ? &b->gameObject() : nullptr);
        } else {
            // The count starts over only when the window is closed and no reward waits, so it
            // spans the whole run and not a single button.
            flow->taps = 0;
        }
        // A button that is hidden or off the screen gives no point and costs no tap. Eight taps
        // are handed out; the ninth is withheld, the window is closed and the function returns
        // nothing from then on.
        if (tap && ++flow->taps > 8) {
            flow->gaveUp = true;
            engine::Debug::LogWarning("AutoPlayer: the daily calendar did not take its claim in 8 taps");
            c->Close();
            return std::nullopt;
        }
        return tap;
    };
    return parts;
}

} // namespace beadloom
