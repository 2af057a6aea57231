/*
 * Builds the start, game, win and settings screens on one canvas, with the next-level panel inside
 * the win screen, then wires them to the objects that run them. Elements are created first and
 * kept as local references; these are handed to UIUpdates, which gets the texts, bars and toggles
 * to show, and to UIFunctionality, which receives most of the clicks. The multiplier dial is laid
 * out by angle around one pivot, with colliders for the needle and the zones. Screens are hidden
 * at the end, once everything is connected, which leaves the start screen active.
 */
#include "scene/ScreensBuilder.h"

#include "economy/BonusMultiplier.h"
#include "economy/ButtonTextDisplayCoins.h"
#include "economy/CoinsManager.h"
#include "economy/MultiplierNeedle.h"
#include "engine/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "scene/SceneLayers.h"
#include "scene/UiPieces.h"
#include "ui/UIFunctionality.h"
#include "ui/UIManager.h"
#include "ui/UIUpdates.h"
#include "ui/popups/FadeInAfterSeconds.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#ifndef BEADLOOM_VERSION
// A fallback for builds that don't define the version themselves; the value ends up in UIUpdates
// as the application version.
#define BEADLOOM_VERSION "0.0.0"
#endif

namespace beadloom {

namespace {

using Screens = MainSceneSettings::Screens;

// The element is returned active. The screens that must start hidden are switched off together at
// the end of BuildScreens.
engine::GameObject& Screen(engine::Scene& scene, engine::Transform& parent, const std::string& name) {
    engine::GameObject& go = scene.CreateGameObject(name, &parent);
    engine::RectTransform::Of(go).FillParent();
    return go;
}

// A toggle row of the settings panel: icon, label, and an on/off pill (green while on).
engine::Toggle& ToggleRow(UiPieces& ui, const Screens& s, engine::Transform& panel, const std::string& name,
                          const std::string& label, std::string_view icon, float y, engine::Image** offIcon) {
    const auto& se = s.settings;
    engine::GameObject& row = ui.scene.CreateGameObject(name + "Row", &panel);
    engine::RectTransform::Of(row).Place({0.5f, 0.5f}, {se.panel.size.x - 100.0f, 120.0f}, {0.0f, y});
    const float rowWidth = se.panel.size.x - 100.0f;
    ui.Image(row.transform(), name + "Icon", icon, s.iconColor, {{0.0f, 0.5f}, {96.0f, 96.0f}, {60.0f, 0.0f}})
        .preserveAspect = true;
    // The second icon lies exactly over the first, and the caller gets it through the pointer.
    // Only "IconSound" maps to a different sprite; another icon name would be repeated as it is. A
    // caller that passes null gets a single icon.
    if (offIcon != nullptr) {
        *offIcon = &ui.Image(row.transform(), name + "OffIcon", icon == "IconSound" ? "IconSoundOff" : icon,
                             s.iconColor, {{0.0f, 0.5f}, {96.0f, 96.0f}, {60.0f, 0.0f}});
        (*offIcon)->preserveAspect = true;
    }
    // The label's left edge stays at 140 whatever the row's width, because half of the label's own
    // width is added to its centre. In a row 800 wide the label is 400 wide and centred at 340, so
    // it spans 140 to 540, clear of the icon, which ends at 108.
    engine::Text& text =
        ui.Text(row.transform(), name + "Label", label, se.rowFontSize, s.textColor,
                {{0.0f, 0.5f}, {rowWidth * 0.5f, 100.0f}, {140.0f + rowWidth * 0.25f, 0.0f}});
    text.alignH = engine::TextAlignH::Left;
    engine::GameObject& sw = ui.scene.CreateGameObject(name + "Toggle", &row.transform());
    // Anchored to the row's right edge and moved left by half its width, so the pill ends flush
    // with the row.
    engine::RectTransform::Of(sw).Place({1.0f, 0.5f}, se.toggleSize, {-se.toggleSize.x * 0.5f, 0.0f});
    auto& track = sw.AddComponent<engine::Image>();
    track.sprite = engine::SpriteLibrary::Get("Button");
    track.type = engine::Image::Type::Sliced;
    track.color = se.toggleOffColor;
    // This image covers the whole track and serves as the toggle's checkmark, so the off colour of
    // the track shows when it is hidden. The "ON" text is its child and goes with it.
    engine::Image& on = ui.FullImage(sw.transform(), "On", "Button", s.accentColor, false);
    engine::Text& onText =
        ui.FullText(on.transform(), "OnText", "ON", se.rowFontSize * 0.7f, s.accentTextColor);
    (void)onText;
    auto& toggle = sw.AddComponent<engine::Toggle>();
    toggle.transition = engine::Selectable::Transition::Scale;
    toggle.SetCheckmark(&on);
    return toggle;
}

} // namespace

ScreensParts BuildScreens(const SceneContext& ctx, CoinsManager& coins, engine::GameObject& levelImages,
                          const RewardedVideo& rewarded) {
    engine::Scene& scene = ctx.scene;
    const Screens& s = ctx.settings.screens;
    UiPieces ui{scene};
    ScreensParts parts;

    engine::GameObject& root = scene.CreateGameObject("ScreensCanvas");
    parts.canvas = &root.AddComponent<engine::Canvas>();
    parts.canvas->sortOrder = s.sortOrder;
    engine::Transform& canvas = root.transform();

    // --- Start screen: the whole screen is the element named "StartScreen" (a drag may begin on
    // it), a soft veil over the scene with the title and Play.
    engine::GameObject& start = Screen(scene, canvas, "StartScreen");
    auto& veil = start.AddComponent<engine::Image>();
    veil.color = s.start.backdrop;
    ui.Text(start.transform(), "Title", s.start.title, s.start.titleFontSize, s.start.titleColor,
            s.start.titlePlace, s.outlineColor, s.start.titleOutlineWidth);
    ui.Text(start.transform(), "Subtitle", s.start.subtitle, s.start.subtitleFontSize, s.textColor,
            s.start.subtitlePlace, s.outlineColor, 3.0f);
    // The shadow is the button's placement grown by 70 and lowered by 12, so it sticks out 35 at
    // each side, 23 at the top and 47 at the bottom. The other shadows on these screens follow the
    // same pattern with their own numbers.
    UiPlacement playShadow = s.start.play;
    playShadow.size += glm::vec2(70.0f, 70.0f);
    playShadow.position.y -= 12.0f;
    ui.Image(start.transform(), "PlayShadow", "Shadow", s.shadowColor, playShadow);
    engine::Button& play = ui.Button(start.transform(), "PlayButton", s.accentColor, s.start.play);
    ui.FullText(play.transform(), "PlayText", s.start.playText, s.start.playFontSize, s.accentTextColor);
    parts.play = &play;
    engine::Button& settingsButton =
        ui.IconButton(start.transform(), "SettingsButton", "IconSettings", s.start.settings, s.buttonColor,
                      s.iconColor, s.iconScale, s.shadowColor);
    parts.settings = &settingsButton;
    engine::GameObject& row = scene.CreateGameObject("FeatureRow", &start.transform());
    engine::RectTransform::Of(row).Place(s.start.featureRow.anchor, s.start.featureRow.size,
                                         s.start.featureRow.position);
    // An entry's position in this table decides which part receives the button in the index tests
    // below, so the two have to be reordered together.
    const char* features[][2] = {{"ShopButton", "IconShop"},
                                 {"CollectionButton", "IconGallery"},
                                 {"UpgradesButton", "IconUpgrade"},
                                 {"CalendarButton", "IconCalendar"}};
    // The row is split into four equal slots and a button is centred in each, measured from the
    // row's left edge. A row 800 wide has slots of 200 and centres at 100, 300, 500 and 700.
    const float slot = s.start.featureRow.size.x / 4.0f;
    for (int i = 0; i < 4; ++i) {
        engine::Button& b = ui.IconButton(row.transform(), features[i][0], features[i][1],
                                          {{0.0f, 0.5f},
                                           {s.roundButtonSize, s.roundButtonSize},
                                           {slot * (static_cast<float>(i) + 0.5f), 0.0f}},
                                          s.buttonColor, s.iconColor, s.iconScale, s.shadowColor);
        b.gameObject().SetActive(false); // shown by its feature
        if (i == 0) {
            parts.shopButton = &b;
        }
        if (i == 1) {
            parts.collectionButton = &b;
        }
        if (i == 2) {
            parts.upgradesButton = &b;
        }
        if (i == 3) {
            parts.calendarButton = &b;
        }
    }

    // --- Game screen.
    engine::GameObject& game = Screen(scene, canvas, "GameScreen");
    const auto& g = s.game;
    engine::Text& level = ui.Text(game.transform(), "LevelLabel", "LEVEL 1", g.levelFontSize, s.textColor,
                                  g.levelLabel, s.outlineColor, g.outlineWidth);
    engine::Image& back =
        ui.Image(game.transform(), "ProgressBar", "Button", g.progressBackColor, g.progressBar);
    // The fill is a separate child with its own size, so the bar behind it can show as a frame. It
    // grows from the left by fillAmount, which starts at 0 for an empty bar; UIUpdates receives
    // this image as its progress bar.
    engine::GameObject& fillObject = scene.CreateGameObject("ProgressFill", &back.transform());
    auto& fill = fillObject.AddComponent<engine::Image>();
    fill.type = engine::Image::Type::Filled;
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.fillOrigin = engine::Image::FillOrigin::Left;
    fill.fillAmount = 0.0f;
    fill.raycastTarget = false;
    engine::RectTransform::Of(fillObject).Place({0.5f, 0.5f}, g.progressFillSize);
    parts.progressFill = &fill;
    engine::Text& percent =
        ui.FullText(back.transform(), "ProgressText", "0%", g.progressFontSize, s.textColor);
    percent.outlineColor = s.outlineColor;
    percent.outlineWidth = g.outlineWidth;
    parts.home = &ui.IconButton(game.transform(), "HomeButton", "IconHome", g.home, s.buttonColor,
                                s.iconColor, s.iconScale, s.shadowColor);
    parts.restart = &ui.IconButton(game.transform(), "RestartButton", "IconRestart", g.restart, s.buttonColor,
                                   s.iconColor, s.iconScale, s.shadowColor);

    // --- Win screen: a see-through background that catches the pointer, and the title.
    const auto& w = s.win;
    engine::GameObject& win = Screen(scene, canvas, "WinScreen");
    auto& winBackground = win.AddComponent<engine::Image>();
    winBackground.color = w.background;
    // The configured colour is kept but its alpha is forced to zero, so the setting's own alpha
    // has no effect at this point.
    winBackground.color.a = 0.0f;
    // A second root with the same name as the first. The background and the next-level panel
    // belong to the first and the title to this one, so the two can be switched separately; tell
    // them apart by pointer, since a search by name can't.
    engine::GameObject& winTitle = Screen(scene, canvas, "WinScreen");
    UiPlacement ribbon = w.titlePlace;
    ui.Image(
        winTitle.transform(), "TitleShadow", "Shadow", s.shadowColor,
        {ribbon.anchor, ribbon.size + glm::vec2(60.0f, 60.0f), ribbon.position - glm::vec2(0.0f, 10.0f)});
    engine::Image& plate = ui.Image(winTitle.transform(), "TitlePlate", "Button", w.titleColor, ribbon);
    ui.FullText(plate.transform(), "TitleText", w.title, w.titleFontSize, s.accentTextColor);

    // --- Settings screen: a dimmed backdrop (a tap on it is a tap outside every button).
    const auto& se = s.settings;
    engine::GameObject& settings = Screen(scene, canvas, "SettingsScreen");
    auto& dim = settings.AddComponent<engine::Image>();
    dim.color = se.backdrop;
    UiPlacement panelShadow = se.panel;
    panelShadow.size += glm::vec2(80.0f, 80.0f);
    panelShadow.position.y -= 14.0f;
    ui.Image(settings.transform(), "PanelShadow", "Shadow", s.shadowColor, panelShadow);
    engine::Image& panel = ui.Image(settings.transform(), "Panel", "Panel", s.buttonColor, se.panel, true);
    const float ph = se.panel.size.y;
    ui.Text(panel.transform(), "Title", se.title, se.titleFontSize, s.textColor,
            {{0.5f, 1.0f}, {se.panel.size.x, 120.0f}, {0.0f, -90.0f}});
    engine::Image* soundOff = nullptr;
    // The two rows sit at equal distances above and below the panel's centre. In a panel 1000 high
    // they are at 120 and -120, which leaves a gap of 120 between rows that are 120 tall.
    engine::Toggle& sound =
        ToggleRow(ui, s, panel.transform(), "Sound", "Sound", "IconSound", ph * 0.12f, &soundOff);
    engine::Toggle& haptics =
        ToggleRow(ui, s, panel.transform(), "Haptics", "Vibration", "IconVibrate", -ph * 0.12f, nullptr);
    // The toggle carries the off icon as its target graphic, which lets code that is given just
    // the toggle reach the icon. The vibration row has no second icon and so gets no such link.
    sound.SetTargetGraphic(soundOff);
    engine::Text& version = ui.Text(panel.transform(), "Version", "v", se.versionFontSize, s.iconColor,
                                    {{0.5f, 0.0f}, {se.panel.size.x, 60.0f}, {0.0f, 60.0f}});
    // Closes as a tap outside it does (the button takes the tap, so only its click closes).
    engine::Button& closeSettings = ui.IconButton(panel.transform(), "CloseButton", "IconClose", se.close,
                                                  s.buttonColor, s.iconColor, s.iconScale, s.shadowColor);
    parts.sound = &sound;
    parts.haptics = &haptics;

    // --- Next-level panel (inside the win screen): the zones on an arc, the needle, the claims.
    engine::GameObject& next = scene.CreateGameObject("NextLevelPanel", &win.transform());
    engine::RectTransform::Of(next).Place(w.panel.anchor, w.panel.size, w.panel.position);
    auto& group = next.AddComponent<engine::CanvasGroup>();
    // The panel starts fully transparent, so activating it isn't enough to make it visible: the
    // group's alpha has to be raised as well.
    group.alpha = 0.0f;
    ui.Image(next.transform(), "Shadow", "Shadow", s.shadowColor,
             {{0.5f, 0.5f}, w.panel.size + glm::vec2(90.0f), {0, -14}});
    ui.Image(next.transform(), "Card", "Panel", w.panelColor, {{0.5f, 0.5f}, w.panel.size, {0, 0}}, true);
    engine::Text& coinsLine =
        ui.Text(next.transform(), "CoinsLine", "", w.coinsLineFontSize, s.textColor, w.coinsLine);

    // The zones, the needle and the hub are all placed under this object, so moving the dial takes
    // one change, and the angles and distances below are measured from here.
    engine::GameObject& pivot = scene.CreateGameObject("NeedlePivot", &next.transform());
    engine::RectTransform::Of(pivot).Place({0.5f, 0.5f}, {10.0f, 10.0f}, {0.0f, w.needleY});
    // The distance from the pivot to the zones' centres, tied to the needle's length so that the
    // dial scales with it: a needle 300 long gives 270.
    const float radius = w.needleSize.y * 0.9f;
    const int zones = static_cast<int>(w.multipliers.size());
    // An empty list gives 0 here, since there is no element to dereference, and then the loop
    // doesn't run, so its division by the zone count is never reached. If the highest multiplier
    // occurs more than once, all of its zones get the highlight.
    const int best = zones > 0 ? *std::max_element(w.multipliers.begin(), w.multipliers.end()) : 0;
    for (int i = 0; i < zones; ++i) {
        // From the left (+max/2) to the right (-max/2), the way the needle sweeps.
        const float a =
            w.maxRotation * 0.5f - (static_cast<float>(i) + 0.5f) * w.maxRotation / static_cast<float>(zones);
        // The angle is the middle of the zone's slice. With a range of 120 degrees and five zones
        // a slice is 24 wide, and the centres are at 48, 24, 0, -24 and -48.
        const float r = glm::radians(a);
        const int m = w.multipliers[static_cast<size_t>(i)];
        // Angles count from straight up and grow to the left, hence the minus before the sine. At
        // a radius of 270, an angle of 0 gives (0, 270) and an angle of 48 gives about (-201,
        // 181).
        engine::Image& zone =
            ui.Image(pivot.transform(), "Zone" + std::to_string(i + 1), "Button",
                     m == best ? w.bestZoneColor : w.zoneColor,
                     {{0.5f, 0.5f}, w.zoneSize, {-radius * std::sin(r), radius * std::cos(r)}});
        // Turned by the same angle as its position, so the zone's lower edge faces the pivot.
        zone.transform().SetLocalEulerAngles({0.0f, 0.0f, a});
        zone.gameObject().AddComponent<BonusMultiplier>().multiplier = m;
        ui.FullText(zone.transform(), "Label", "x" + std::to_string(m), w.zoneFontSize,
                    m == best ? s.accentTextColor : s.textColor);
        // The collider is on a child of its own, which leaves the visible zone off the physics
        // layer. The multiplier stays on the parent, so code that meets this collider has to go up
        // one level for the value.
        engine::GameObject& volume = scene.CreateGameObject("Volume", &zone.transform());
        volume.SetLayer(kZoneLayer);
        engine::RectTransform::Of(volume).Place({0.5f, 0.5f}, w.zoneSize);
        // Twice the zone's height and deep along z, so the overlap with the needle's tip doesn't
        // hang on an exact match of height or depth.
        volume.AddComponent<engine::BoxCollider>().SetSize({w.zoneSize.x, w.zoneSize.y * 2.0f, 200.0f});
    }
    engine::GameObject& sweep = scene.CreateGameObject("NeedleSweep", &pivot.transform());
    engine::RectTransform::Of(sweep).Place({0.5f, 0.5f}, {10.0f, 10.0f});
    // This parent supplies the starting lean, so the needle's own local angle can begin at zero
    // while it points to the left end of the arc. A range of 120 degrees starts it 60 degrees to
    // the left.
    sweep.transform().SetLocalEulerAngles({0.0f, 0.0f, w.maxRotation * 0.5f});
    engine::Image& needleImage = ui.Image(sweep.transform(), "Needle", "Needle", w.needleColor,
                                          {{0.5f, 0.5f}, w.needleSize, {0.0f, 0.0f}});
    // The pivot is near the bottom of the image, so the needle turns about its base and not its
    // middle. A needle 300 long has 282 above the pivot, just enough to cover the collider's
    // centre at 270.
    engine::RectTransform::Of(needleImage.gameObject()).SetPivot({0.5f, 0.06f});
    needleImage.gameObject().SetLayer(kNeedleLayer);
    // The collider sits at the zones' own radius, so it sweeps through their centres. It is narrow
    // to keep the time it touches two neighbours short, and a trigger, so it reports overlaps
    // without pushing anything.
    auto& tip = needleImage.gameObject().AddComponent<engine::BoxCollider>();
    tip.SetSize({8.0f, 16.0f, 200.0f});
    tip.SetCenter({0.0f, radius, 0.0f});
    tip.SetIsTrigger(true);
    auto& needle = needleImage.gameObject().AddComponent<MultiplierNeedle>();
    needle.rotationSpeed = w.rotationSpeed;
    needle.maxRotation = w.maxRotation;
    ui.Image(pivot.transform(), "Hub", "Circle", w.needleColor,
             {{0.5f, 0.5f}, {w.needleSize.x * 1.6f, w.needleSize.x * 1.6f}, {0, 0}});
    parts.needle = &needle;

    // Builds both looks of claim button. The next-level and collection versions of a look share
    // one placement, so they cover each other if both are active.
    auto claimButton = [&](const std::string& name, bool rewardedLook) -> engine::Button& {
        const UiPlacement& place = rewardedLook ? w.rewardedClaim : w.plainClaim;
        engine::Button& b =
            ui.Button(next.transform(), name, rewardedLook ? s.accentColor : s.buttonColor, place);
        b.gameObject().AddComponent<engine::CanvasGroup>();
        auto& display = b.gameObject().AddComponent<ButtonTextDisplayCoins>();
        const float fontSize = rewardedLook ? w.claimFontSize : w.plainFontSize;
        // The rewarded label moves right by 0.3 of the button's height to leave room for the video
        // icon. At a height of 120 the shift is 36, and the icon spans 27 to 93 from the left
        // edge.
        engine::Text& label =
            ui.Text(b.transform(), "Label", "CLAIM", fontSize, rewardedLook ? s.accentTextColor : s.textColor,
                    {{0.5f, 0.5f}, place.size, {rewardedLook ? place.size.y * 0.3f : 0.0f, 0.0f}});
        display.textField = &label;
        if (rewardedLook) {
            ui.Image(
                  b.transform(), "Video", "IconVideo", s.accentTextColor,
                  {{0.0f, 0.5f}, {place.size.y * 0.55f, place.size.y * 0.55f}, {place.size.y * 0.5f, 0.0f}})
                .preserveAspect = true;
            engine::Image& badge =
                ui.Image(b.transform(), "Badge", "Circle", w.bestZoneColor,
                         {{1.0f, 1.0f}, {place.size.y * 0.62f, place.size.y * 0.62f}, {-8.0f, -8.0f}});
            // Set for the rewarded look alone; a plain button has no badge, and its multiplier
            // field is left as it was.
            display.multiplierTextField =
                &ui.FullText(badge.transform(), "BadgeText", "x1", w.badgeFontSize, s.accentTextColor);
        }
        return b;
    };
    engine::Button& rewardNext = claimButton("RewardNextButton", true);
    engine::Button& rewardCollection = claimButton("RewardCollectionButton", true);
    engine::Button& plainNext = claimButton("NextButton", false);
    engine::Button& plainCollection = claimButton("CollectionsButton", false);
    parts.rewardedClaim = &rewardNext;
    parts.plainClaim = &plainNext;
    parts.rewardedCollectionClaim = &rewardCollection;
    parts.plainCollectionClaim = &plainCollection;

    // --- The controller, the facade and the handlers.
    engine::GameObject& uiRoot = scene.CreateGameObject("UI", &canvas);
    auto& updates = uiRoot.AddComponent<UIUpdates>();
    auto& manager = uiRoot.AddComponent<UIManager>();
    auto& functionality = uiRoot.AddComponent<UIFunctionality>();
    manager.updates = &updates;
    functionality.uiManager = &manager;
    functionality.uiUpdates = &updates;
    functionality.multiplierNeedle = &needle;
    functionality.rewardedVideo = rewarded;
    // Filled by position, so the order of the entries is part of the contract with UIUpdates.
    updates.screens = {&start, &game, &win, &winTitle, &settings, &next};
    updates.levelImagesCanvas = levelImages.GetComponent<engine::Canvas>();
    updates.version = &version;
    updates.levelNumber = &level;
    updates.levelProgress = &percent;
    updates.sounds = &sound;
    updates.haptics = &haptics;
    updates.rewardNextButton = &rewardNext.gameObject();
    updates.rewardCollectionButton = &rewardCollection.gameObject();
    updates.nextButton = &plainNext.gameObject();
    updates.collectionsButton = &plainCollection.gameObject();
    updates.progressBar = &fill;
    updates.winScreenCoinsModified = &coinsLine;
    updates.winBackground = &winBackground;
    updates.multiplierNeedle = &needle;
    updates.coinsManager = &coins;
    // The plain claims' delayed appearance runs on the panel: a hidden button's own routines stop.
    for (auto [button, fade] : {std::pair{&plainNext, &updates.nextButtonFade},
                                std::pair{&plainCollection, &updates.collectionsButtonFade}}) {
        // The panel ends up with two of these components, one for each plain button, so they have
        // to be reached through the stored fade fields and not by type.
        auto& delayed = next.AddComponent<FadeInAfterSeconds>();
        delayed.showAfterSeconds = w.plainClaimDelay;
        delayed.buttonImage = &button->gameObject();
        *fade = &delayed;
    }
    updates.applicationVersion = BEADLOOM_VERSION;
    // Captures a copy, because the lambda is called after this function's reference parameter may
    // be gone.
    updates.rewardedAvailable = [rewarded] { return rewarded.IsReady(); };

    // The listeners below hold this plain pointer, so the component has to live as long as the
    // buttons can be clicked; it is in the same scene as they are.
    UIFunctionality* f = &functionality;
    play.onClick.AddListener([f] { f->BtnPlay(); });
    settingsButton.onClick.AddListener([f] { f->BtnSettings(); });
    closeSettings.onClick.AddListener([m = engine::Handle<UIManager>(&manager)] {
        if (UIManager* u = m.Get()) {
            u->CloseSetting();
        }
    });
    parts.home->onClick.AddListener([f] { f->BtnHome(); });
    // The collection canvas is read at the moment of the click. It isn't set in this function, so
    // it can be filled in after the listeners are added.
    parts.restart->onClick.AddListener([f] { f->BtnRestart(f->collectionCanvas.Get()); });
    rewardNext.onClick.AddListener([f] { f->BtnRewardNextLevel(); });
    rewardCollection.onClick.AddListener([f] { f->BtnRewardCollectionLevel(); });
    plainNext.onClick.AddListener([f] { f->BtnNextLevel(); });
    plainCollection.onClick.AddListener([f] { f->BtnReturnToCollection(f->collectionCanvas.Get()); });
    engine::Toggle* soundToggle = &sound;
    engine::Toggle* hapticsToggle = &haptics;
    // The new value is ignored and the toggle itself is passed on, so the handler works from the
    // control's state.
    sound.onValueChanged.AddListener([f, soundToggle](bool) { f->BtnSound(*soundToggle); });
    haptics.onValueChanged.AddListener([f, hapticsToggle](bool) { f->BtnVibration(*hapticsToggle); });

    // The game opens on the start screen.
    for (engine::GameObject* screen : {&game, &win, &winTitle, &settings, &next}) {
        // The next-level panel is listed although its parent is hidden too: otherwise it would
        // appear as soon as the win screen is activated.
        screen->SetActive(false);
    }
    parts.winTitle = &winTitle;
    parts.winTitlePlate = &plate;
    parts.levelLabel = &level;
    parts.version = &version;
    parts.updates = &updates;
    parts.manager = &manager;
    parts.functionality = &functionality;
    return parts;
}

} // namespace beadloom
