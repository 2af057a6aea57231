/*
 * Switches the screens and keeps their texts, toggles and claim buttons in step with the level
 * events. A level's path runs from Reset, which clears what the last level left, through
 * LevelPostLoad and SetProgressBar to LevelWon, which shows the win screen and schedules
 * ShowNextLevelScreen. That method fills in the claims and starts Fade; from then on Update
 * refreshes the rewarded claims each frame while the panel shows. GameData::levelLoadedFromImage
 * decides between the next-level and the collection buttons. Handles are tested at each use, so a
 * scene without some of the objects still runs.
 */
#include "ui/UIUpdates.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/PlayerData.h"
#include "core/PlayerDataManager.h"
#include "economy/ButtonTextDisplayCoins.h"
#include "economy/CoinsManager.h"
#include "economy/MultiplierNeedle.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/popups/FadeInAfterSeconds.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace beadloom {

namespace {

constexpr const char* kGameScreen = "GameScreen";
constexpr const char* kWinScreen = "WinScreen";
constexpr const char* kStartScreen = "StartScreen";
constexpr const char* kSettingsScreen = "SettingsScreen";

void SetAlpha(engine::Graphic* g, float alpha) {
    if (g != nullptr) {
        g->color.a = alpha;
    }
}

void SetActive(const engine::Handle<engine::GameObject>& h, bool on) {
    if (engine::GameObject* go = h.Get()) {
        go->SetActive(on);
    }
}

void Label(const engine::Handle<engine::GameObject>& button, int multiplier, const std::string& text) {
    if (engine::GameObject* go = button.Get()) {
        if (auto* display = go->GetComponent<ButtonTextDisplayCoins>()) {
            display->DisplayTexts(multiplier, text);
        }
    }
}

} // namespace

// Subscriptions carry this component's pointer, so each one needs its counterpart in OnDisable;
// one left over would still call a disabled component.
void UIUpdates::OnEnable() {
    EventsManager::LevelPreloadFromCollectionEvent.Subscribe(this, &UIUpdates::ResetFromCollection);
    EventsManager::LevelPreloadEvent.Subscribe(this, &UIUpdates::Reset);
    EventsManager::LevelWonEvent.Subscribe(this, &UIUpdates::LevelWon);
    EventsManager::LevelProgressEvent.Subscribe(this, &UIUpdates::SetProgressBar);
    EventsManager::LoadLevelFromCollectionsEvent.Subscribe(this, &UIUpdates::HideProgressTexts);
    EventsManager::LevelPostLoadEvent.Subscribe(this, &UIUpdates::LevelPostLoad);
    if (screens.size() < 6) {
        engine::Debug::LogWarning(
            "UIUpdates: {} screens; the canvas, settings and win-panel operations need six", screens.size());
    }
}

void UIUpdates::OnDisable() {
    EventsManager::LevelPreloadFromCollectionEvent.Unsubscribe(this, &UIUpdates::ResetFromCollection);
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &UIUpdates::Reset);
    EventsManager::LevelWonEvent.Unsubscribe(this, &UIUpdates::LevelWon);
    EventsManager::LevelProgressEvent.Unsubscribe(this, &UIUpdates::SetProgressBar);
    EventsManager::LoadLevelFromCollectionsEvent.Unsubscribe(this, &UIUpdates::HideProgressTexts);
    EventsManager::LevelPostLoadEvent.Unsubscribe(this, &UIUpdates::LevelPostLoad);
}

void UIUpdates::InitialSetup() {
    SetTextFields();
    SetOptions();
}

// A position past the end and an empty handle both give null, so callers need a single test.
engine::GameObject* UIUpdates::Screen(size_t position) const {
    return position < screens.size() ? screens[position].Get() : nullptr;
}

bool UIUpdates::Shown(const engine::GameObject* screen) {
    return screen != nullptr && screen->ActiveInHierarchy();
}

// List order decides when several screens show at once: the lowest position wins. With none
// showing the name is empty.
std::string UIUpdates::ReturnActiveScreen() const {
    for (const auto& h : screens) {
        if (Shown(h.Get())) {
            return h.Get()->Name();
        }
    }
    return {};
}

bool UIUpdates::ReturnForegroundCanvas() const {
    const engine::Canvas* c = foregroundCanvas.Get();
    return c != nullptr && c->Enabled();
}

// With disableAllOtherScreens false only the entries of this name are touched, which lets the
// settings open over the current screen. Entries sharing the name are all shown together.
void UIUpdates::EnableScreen(const std::string& screenName, bool disableAllOtherScreens) {
    bool any = false;
    for (const auto& h : screens) {
        engine::GameObject* screen = h.Get();
        if (screen == nullptr) {
            continue;
        }
        const bool match = screen->Name() == screenName;
        any = any || match;
        if (match || disableAllOtherScreens) {
            screen->SetActive(match);
        }
    }
    if (!any) {
        engine::Debug::LogWarning("UIUpdates: no screen is named \"{}\"", screenName);
    }
    // The coins counter follows the requested name, even when no entry matched it. Names outside
    // these four leave the counter as it was.
    if (screenName == kGameScreen) {
        CoinsManager::OnHideCoinsUI.Raise();
    } else if (screenName == kSettingsScreen || screenName == kWinScreen || screenName == kStartScreen) {
        CoinsManager::OnShowCoinsUI.Raise();
    }
}

void UIUpdates::DisableScreen(const std::string& screenName) {
    for (const auto& h : screens) {
        if (engine::GameObject* screen = h.Get(); screen != nullptr && screen->Name() == screenName) {
            screen->SetActive(false);
        }
    }
}

// The first entry with the name decides the direction, and the call it makes then sets all entries
// of that name alike. Returning at once matters: going on to a second entry with the same name
// would undo the toggle.
void UIUpdates::ToggleScreen(const std::string& screenName) {
    for (const auto& h : screens) {
        const engine::GameObject* screen = h.Get();
        if (screen != nullptr && screen->Name() == screenName) {
            if (Shown(screen)) {
                DisableScreen(screenName);
            } else {
                EnableScreen(screenName, false);
            }
            return;
        }
    }
    engine::Debug::LogWarning("UIUpdates: no screen is named \"{}\" to toggle", screenName);
}

void UIUpdates::CloseSettings() {
    // Goes by position, not by name, and raises no coins event, unlike opening the settings
    // through EnableScreen.
    if (engine::GameObject* settings = Screen(4); Shown(settings)) {
        settings->SetActive(false);
    }
}

void UIUpdates::SetTextFields() {
    if (engine::Text* v = version.Get()) {
        v->text = "v" + applicationVersion;
    }
    if (engine::Text* level = levelNumber.Get()) {
        level->text = "LEVEL " + std::to_string(GameData::currentLevel);
    }
}

void UIUpdates::SetOptions() {
    const PlayerDataManager* data = PlayerDataManager::Singleton();
    // Before a PlayerDataManager exists the toggles show the default settings instead of saved
    // ones.
    auto option = [data](PlayerData::PLAYERDATA item) {
        return data != nullptr ? data->ReturnInt(item) : PlayerData::DefaultInt(item);
    };
    if (engine::Toggle* t = sounds.Get()) {
        // Set without notifying, so that showing a stored option does not run the toggle's
        // handlers as a tap would.
        t->SetIsOnWithoutNotify(option(PlayerData::PLAYERDATA::SoundConfig) == 1);
        // The sound toggle's own graphic shows while sound is off (as BtnSound keeps it).
        if (engine::Graphic* g = t->TargetGraphic()) {
            g->SetEnabled(!t->IsOn());
        }
    }
    if (engine::Toggle* t = haptics.Get()) {
        t->SetIsOnWithoutNotify(option(PlayerData::PLAYERDATA::HapticsConfig) == 1);
    }
}

// Counterpart of DisableCanvas: the screen at position 0 gives way while the canvas is open and
// returns when it closes. A null canvas still switches that screen.
void UIUpdates::EnableCanvas(engine::Canvas* canvas) {
    if (engine::GameObject* first = Screen(0); Shown(first)) {
        first->SetActive(false);
    }
    if (canvas != nullptr) {
        canvas->SetEnabled(true);
    }
}

void UIUpdates::DisableCanvas(engine::Canvas* canvas) {
    if (engine::GameObject* first = Screen(0); first != nullptr && !Shown(first)) {
        first->SetActive(true);
    }
    if (canvas != nullptr) {
        canvas->SetEnabled(false);
    }
}

void UIUpdates::ReturnToCollection(engine::Canvas* canvas) {
    if (canvas != nullptr) {
        canvas->SetEnabled(true);
    } else {
        engine::Debug::Log("UIUpdates: the collection browser is not part of this scene yet");
    }
    // Raised with or without a canvas, so the listeners learn of the return in both cases.
    EventsManager::OnReturnToCollection(GameData::currentImageToLoadLevelFrom);
}

void UIUpdates::ChangeFinalImageCanvasOrder() {
    if (engine::Canvas* c = levelImagesCanvas.Get()) {
        c->sortOrder = -1;
    }
}

void UIUpdates::SetProgressBar(float progress) {
    if (engine::Image* bar = progressBar.Get()) {
        bar->fillAmount = progress;
    }
    if (engine::Text* text = levelProgress.Get()) {
        // The cast cuts off the fraction, so 0.999 reads 99% and 100% appears only once progress
        // reaches 1.
        text->text = std::to_string(static_cast<int>(progress * 100.0f)) + "%";
    }
}

void UIUpdates::HideProgressTexts(const std::string&) {
    SetAlpha(levelNumber.Get(), 0.0f);
}

// Only switches the screen. Labels, confetti and pending routines are left to Reset, which has its
// own event.
void UIUpdates::ResetFromCollection() {
    EnableScreen(kGameScreen, true);
}

void UIUpdates::Reset() {
    // A level loaded while the win screen is up (the endless level after a replay, reached from
    // the collection browser; a development jump) puts the game screen back: left up, the win
    // screen covers the floor and the new level can never start. A load from the start screen
    // (a restart) keeps it.
    const bool winShown = std::any_of(screens.begin(), screens.end(), [](const auto& h) {
        return Shown(h.Get()) && h.Get()->Name() == kWinScreen;
    });
    // The panel at position 5 is tested as well as the win screen's name, because either one being
    // up would cover the new level.
    if (winShown || Shown(Screen(5))) {
        EnableScreen(kGameScreen, true);
    }
    SetAlpha(winBackground.Get(), 0.0f);
    SetTextFields();
    // Alpha hides one of the two texts while both objects stay active: a level opened from a
    // picture shows its percentage, any other its number.
    if (GameData::levelLoadedFromImage) {
        SetAlpha(levelProgress.Get(), 1.0f);
        SetAlpha(levelNumber.Get(), 0.0f);
    } else {
        SetAlpha(levelNumber.Get(), 1.0f);
        SetAlpha(levelProgress.Get(), 0.0f);
    }
    for (auto& h : conffettis) {
        SetActive(h, false);
    }
    // A panel still waiting out its 2.0 s delay would otherwise open over the new level, and a
    // running fade would go on.
    StopRoutine(_nextLevelScreen);
    StopRoutine(_fade);
    // A failed video dims the rewarded claims only until the next reset.
    _rewardedFailed = false;
}

void UIUpdates::LevelPostLoad() {
    // A level whose saved progress was restored starts with that share painted.
    const int usable = GameData::usablePixelsInLevel;
    const int remaining = static_cast<int>(GameData::unpaintedPixelsGenerated.size());
    // With 200 usable pixels and 150 still unpainted, progress starts at 50 / 200 = 0.25, shown as
    // 25%. When nothing was restored the counts are equal and the bar is left alone; the test for
    // zero also guards the division.
    if (usable > 0 && remaining < usable) {
        SetProgressBar(static_cast<float>(usable - remaining) / static_cast<float>(usable));
    }
}

void UIUpdates::LevelWon() {
    EnableScreen(kWinScreen, true);
    // A second win event restarts the delay instead of opening the panel twice.
    StopRoutine(_nextLevelScreen);
    _nextLevelScreen = Invoke([this] { ShowNextLevelScreen(); }, kNextLevelScreenDelay);
}

void UIUpdates::EnableIncomeBoost(BoosterType type) {
    if (type == BoosterType::INCOME) {
        _isBoostActive = true;
    }
}

void UIUpdates::DisableIncomeBoost(BoosterType type) {
    if (type == BoosterType::INCOME) {
        _isBoostActive = false;
    }
}

// The boost replaces the income factor instead of adding to it. Its product is formed in long
// long, so large amounts do not overflow int on the way. Without boost the result is rounded up
// after all factors are in: an effective income of 1.5, 25 coins and m = 3 give 112.5, so 113.
float UIUpdates::RewardedValue(int amount, int m, bool boost, float income) {
    if (boost) {
        return static_cast<float>(static_cast<long long>(m) * amount * GameData::IncomeBoostAmount);
    }
    return std::ceil(CoinsManager::EffectiveIncome(income) * static_cast<float>(amount) *
                     static_cast<float>(m));
}

// Rounds up on its own, so the rewarded value need not be an exact multiple of it: 25 coins at an
// effective 1.5 give 37.5, so 38, and three times that is 114, not the 113 of RewardedValue.
float UIUpdates::PlainValue(int amount, bool boost, float income) {
    if (boost) {
        return static_cast<float>(static_cast<long long>(GameData::IncomeBoostAmount) * amount);
    }
    return std::ceil(CoinsManager::EffectiveIncome(income) * static_cast<float>(amount));
}

std::string UIUpdates::ClaimText(float value) {
    return fmt::format("CLAIM {}", value);
}

// The factor is rounded to one decimal for the text only; the claim values use it in full.
std::string UIUpdates::CoinsLine(int amount, bool boost, float income) {
    const float factor =
        boost ? static_cast<float>(GameData::IncomeBoostAmount) : CoinsManager::EffectiveIncome(income);
    return fmt::format("{} Coins x{:.1f}", amount, factor);
}

// Climbs from the panel through its parents and takes the first CanvasGroup met, the panel's own
// included. Null when there is no panel or no group on the way up, and Fade then stops without
// changing any alpha.
engine::CanvasGroup* UIUpdates::PanelGroup() const {
    for (engine::GameObject* go = Screen(5); go != nullptr;) {
        if (auto* group = go->GetComponent<engine::CanvasGroup>()) {
            return group;
        }
        engine::Transform* parent = go->transform().Parent();
        go = parent != nullptr ? &parent->gameObject() : nullptr;
    }
    return nullptr;
}

bool UIUpdates::NextLevelPanelShown() const {
    return Shown(Screen(5));
}

// A button can be active and still be waiting out its delay, so both are checked. Without a fade
// component being active is enough.
bool UIUpdates::PlainClaimShown() const {
    const bool collection = GameData::levelLoadedFromImage;
    const engine::GameObject* plain = collection ? collectionsButton.Get() : nextButton.Get();
    const FadeInAfterSeconds* fade = collection ? collectionsButtonFade.Get() : nextButtonFade.Get();
    return Shown(plain) && (fade == nullptr || !fade->Waiting());
}

void UIUpdates::ShowNextLevelScreen() {
    const CoinsManager* coins = coinsManager.Get();
    MultiplierNeedle* needle = multiplierNeedle.Get();
    // A missing CoinsManager counts as 0 coins and a missing needle as a multiplier of 1, so the
    // panel still opens.
    const int a = coins != nullptr ? coins->ReturnAmountToAward() : 0;
    const int m = needle != nullptr ? needle->ReturnMultiplier(false) : 1;
    const float income = GameData::incomeMultiplier;
    const std::string rewarded = ClaimText(RewardedValue(a, m, _isBoostActive, income));
    const std::string plain = ClaimText(PlainValue(a, _isBoostActive, income));

    // Needed before the fade starts: an alpha left at 1 by the previous level would make Fade end
    // at once, with the panel appearing at full strength.
    if (engine::CanvasGroup* group = PanelGroup()) {
        group->alpha = 0.0f;
    }
    // Two fades running together would both raise the same alpha and finish early.
    StopRoutine(_fade);
    _fade = StartRoutine(Fade());

    const bool collection = GameData::levelLoadedFromImage;
    SetActive(rewardNextButton, !collection);
    SetActive(rewardCollectionButton, collection);
    SetActive(nextButton, !collection);
    SetActive(collectionsButton, collection);
    Label(collection ? rewardCollectionButton : rewardNextButton, m, rewarded);
    Label(collection ? collectionsButton : nextButton, 0, plain);
    // The plain claim appears after its own delay.
    if (FadeInAfterSeconds* fade = collection ? collectionsButtonFade.Get() : nextButtonFade.Get()) {
        fade->Fade();
    }
    // No look has the value -1, so the call below writes the alpha even if the look is the same as
    // last time.
    _rewardedLook = -1;
    // An unset rewardedAvailable counts as available, while a marked failure outranks whatever it
    // answers.
    SetRewardedLook(!_rewardedFailed && (!rewardedAvailable || rewardedAvailable()));

    if (engine::Text* line = winScreenCoinsModified.Get()) {
        line->text = CoinsLine(a, _isBoostActive, income);
    }
}

engine::Routine UIUpdates::Fade() {
    if (engine::GameObject* panel = Screen(5)) {
        panel->SetActive(true);
    }
    for (;;) {
        // Looked up again after each wait, since objects may have changed between frames.
        engine::CanvasGroup* group = PanelGroup();
        if (group == nullptr || group->alpha == 1.0f) {
            co_return;
        }
        // Closes a share of the remaining gap each frame: at 0.1 s per frame the share is 0.7, so
        // alpha goes 0, 0.7, 0.91. The clamp keeps a frame longer than 1/7 s from overshooting 1.
        group->alpha += (1.0f - group->alpha) * std::clamp(kFadeRate * engine::Time::DeltaTime(), 0.0f, 1.0f);
        // Ever smaller steps may not land exactly on 1, which the loop's end test needs, so the
        // last 0.0001 is skipped.
        if (1.0f - group->alpha < 1e-4f) {
            group->alpha = 1.0f;
        }
        co_await engine::NextFrame{};
    }
}

// Called every frame while the panel shows, so it returns early unless the look changes. Both
// rewarded buttons are set, including the inactive one; a button without its own CanvasGroup keeps
// its look.
void UIUpdates::SetRewardedLook(bool available) {
    const int look = available ? 1 : 0;
    if (look == _rewardedLook) {
        return;
    }
    _rewardedLook = look;
    const float alpha = available ? 1.0f : 0.5f;
    for (const auto* h : {&rewardNextButton, &rewardCollectionButton}) {
        if (engine::GameObject* button = h->Get()) {
            if (auto* group = button->GetComponent<engine::CanvasGroup>()) {
                group->alpha = alpha;
            }
        }
    }
}

// Uses the same formula as ShowNextLevelScreen, so the first refresh does not make the text jump.
// The plain claims are left out because their value does not depend on the needle.
void UIUpdates::RefreshClaimLabels() {
    const CoinsManager* coins = coinsManager.Get();
    MultiplierNeedle* needle = multiplierNeedle.Get();
    const int a = coins != nullptr ? coins->ReturnAmountToAward() : 0;
    const int m = needle != nullptr ? needle->ReturnMultiplier(false) : 1;
    const std::string text = ClaimText(RewardedValue(a, m, _isBoostActive, GameData::incomeMultiplier));
    Label(rewardNextButton, m, text);
    Label(rewardCollectionButton, m, text);
}

void UIUpdates::Update() {
    if (!NextLevelPanelShown()) {
        return;
    }
    RefreshClaimLabels();
    // Asked again each frame, so a video that becomes ready while the panel is open brightens the
    // claims.
    SetRewardedLook(!_rewardedFailed && (!rewardedAvailable || rewardedAvailable()));
}

} // namespace beadloom
