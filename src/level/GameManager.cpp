/*
 * Drives levels from load to win through hub events. Load handlers settle GameData::currentLevel
 * and levelLoadedFromImage first, then call LoadLevel, which finds a playable level and writes its
 * number back; a collection picture goes to the loader directly. PixelPainted feeds
 * MonitorProgress, which reports progress and starts the WinSequence routine once. LevelPreload
 * leads to Reset, which cancels the running routines and restores the in-play look. The setters
 * for colours, sorting order and "Win" values record the state before they touch a scene object,
 * so unconnected references do not stop the flow.
 */
#include "level/GameManager.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/MathHelpers.h"
#include "core/PlayerDataManager.h"
#include "core/RunStats.h"
#include "level/LevelLoader.h"

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace beadloom {
namespace {

// Same RGB as kNameTagBackground and kNameTagText with alpha 0, so the fade changes nothing but
// alpha.
constexpr engine::Color kTagBackgroundHidden{1.0f, 1.0f, 1.0f, 0.0f};
constexpr engine::Color kTagTextHidden{0.3f, 0.3f, 0.3f, 0.0f};

} // namespace

// With 10 levels, 11 becomes 1 and 0 or -4 becomes 10, but 13 stays 13; LoadLevel then treats 13
// as out of range and goes on from 1.
int GameManager::WrapLevel(int level, int numberOfLevels) {
    if (level == numberOfLevels + 1) {
        level = 1;
    }
    if (level < 1) {
        level = numberOfLevels;
    }
    return level;
}

void GameManager::Awake() {
    LoadCollectionOnce();
}

// The flag is set only when a hook exists, so an empty hook in Awake leaves the attempt open for
// Start. It is set before the call, so a nested call cannot load twice.
void GameManager::LoadCollectionOnce() {
    if (!_collectionLoaded && loadCollection) {
        _collectionLoaded = true;
        loadCollection();
    }
}

void GameManager::Start() {
    LoadCollectionOnce(); // when the hook was connected after Awake
    engine::Time::SetTargetFrameRate(kTargetFrameRate);
    LevelLoader* loader = levelLoader.Get();
    if (loader == nullptr) {
        engine::Debug::LogError("GameManager on {}: no level loader connected; no level loads",
                                gameObject().Name());
        return;
    }
    // Must come before LoadLevel, which reads the level count and asks the loader about single
    // levels. Unreadable documents end the application, as there is nothing to fall back on.
    if (!loader->Initialize()) {
        const std::string reason = "the level documents cannot be read: " + loader->levelSO.LoadError();
        engine::Debug::LogError("{}", reason);
        engine::Application::Quit(3, reason);
        return;
    }
    if (PlayerDataManager* data = PlayerDataManager::Singleton()) {
        GameData::currentLevel = data->ReturnInt(PlayerData::PLAYERDATA::Level);
    } else {
        engine::Debug::LogError("GameManager: no player data manager; starting at level 1");
        GameData::currentLevel = 1;
    }
    // The saved number is passed on unchecked; LoadLevel handles one that is out of range.
    LoadLevel(GameData::currentLevel);
}

void GameManager::Update() {
    // Time counts only while gameStarted is true. LoadLevel, a collection load and the win
    // sequence clear it, so loading and the win pauses add nothing to timeInLevel.
    if (GameData::gameStarted) {
        GameData::timeInLevel += engine::Time::DeltaTime();
    }
}

void GameManager::OnEnable() {
    using E = EventsManager;
    E::LoadLevelFromCollectionsEvent.Subscribe(this, &GameManager::LoadLevelFromCollections);
    E::LevelStartEvent.Subscribe(this, &GameManager::LevelStart);
    E::LevelPreloadEvent.Subscribe(this, &GameManager::Reset);
    E::LevelPreloadFromCollectionEvent.Subscribe(this, &GameManager::ResetFromCollection);
    E::ReturnToEndlessEvent.Subscribe(this, &GameManager::LoadLastEndlessLevel);
    E::LevelRestartEvent.Subscribe(this, &GameManager::ReloadLevel);
    E::LoadNextLevelEvent.Subscribe(this, &GameManager::LoadNextLevel);
    E::DevelopmentLoadLevelEvent.Subscribe(this, &GameManager::DevelopmentLoadLevel);
    E::PixelPaintedEvent.Subscribe(this, &GameManager::MonitorProgress);
    E::WinAnimationFinishedEvent.Subscribe(this, &GameManager::RevealTag);
}

// Keep this list in step with OnEnable: each handler is removed with the same event and method it
// was added with.
void GameManager::OnDisable() {
    using E = EventsManager;
    E::LoadLevelFromCollectionsEvent.Unsubscribe(this, &GameManager::LoadLevelFromCollections);
    E::LevelStartEvent.Unsubscribe(this, &GameManager::LevelStart);
    E::LevelPreloadEvent.Unsubscribe(this, &GameManager::Reset);
    E::LevelPreloadFromCollectionEvent.Unsubscribe(this, &GameManager::ResetFromCollection);
    E::ReturnToEndlessEvent.Unsubscribe(this, &GameManager::LoadLastEndlessLevel);
    E::LevelRestartEvent.Unsubscribe(this, &GameManager::ReloadLevel);
    E::LoadNextLevelEvent.Unsubscribe(this, &GameManager::LoadNextLevel);
    E::DevelopmentLoadLevelEvent.Unsubscribe(this, &GameManager::DevelopmentLoadLevel);
    E::PixelPaintedEvent.Unsubscribe(this, &GameManager::MonitorProgress);
    E::WinAnimationFinishedEvent.Unsubscribe(this, &GameManager::RevealTag);
}

// Tries each level of the table at most once, beginning at the requested one, and stops at the
// first that builds. If none does, the application quits with the reason.
void GameManager::LoadLevel(int levelIndex) {
    GameData::gameStarted = false;
    LevelLoader* loader = levelLoader.Get();
    if (loader == nullptr) {
        engine::Debug::LogError("GameManager: no level loader connected; level {} not loaded", levelIndex);
        return;
    }
    const int count = GameData::numberOfLevels;
    if (count <= 0) {
        const std::string reason = "the level table has no levels; there is nothing to play";
        engine::Debug::LogError("{}", reason);
        engine::Application::Quit(3, reason);
        return;
    }
    int start = levelIndex;
    if (start < 1 || start > count) {
        // A saved level from a longer table (or a damaged store): the sequence goes on from its
        // start.
        engine::Debug::LogWarning("Level {} is beyond the level table ({} levels); going on from level 1",
                                  levelIndex, count);
        start = 1;
    }
    // The first playable level from `start` on, wrapping; each one passed over is named.
    for (int step = 0; step < count; ++step) {
        // Shifts to a 0-based index for the modulo and back to 1-based. With count 10 and start 9
        // the steps give 9, 10, 1, 2 and so on up to 8.
        const int n = (start - 1 + step) % count + 1;
        const std::string problem = loader->LevelProblem(n);
        if (!problem.empty()) {
            engine::Debug::LogError("Level {} cannot be played: {}; moving on to the next level", n, problem);
            continue;
        }
        // LevelProblem rules out known bad levels before this call; a build can still fail here,
        // and currentLevel stays as it was until one succeeds.
        if (!loader->LoadLevel(n)) {
            engine::Debug::LogError("Level {} could not be built; moving on to the next level", n);
            continue;
        }
        GameData::currentLevel = n;
        // Example: a saved 12 with 10 levels starts at 1; if level 1 builds, n is 1, differs from
        // 12 and is stored. A replay in progress leaves the saved endless level alone.
        if (n != levelIndex && !GameData::levelLoadedFromImage) {
            // Saved at once, so the next start lands here and not on the level passed over.
            EventsManager::OnStoreIntPrefsEvent(PlayerData::PLAYERDATA::Level, n);
        }
        return;
    }
    const std::string reason =
        "none of the " + std::to_string(count) + " levels of the level table can be played (see the log)";
    engine::Debug::LogError("{}", reason);
    engine::Application::Quit(3, reason);
}

void GameManager::ReloadLevel() {
    // Cleared before LoadLevel, which builds from the level table and reads this flag when
    // deciding whether to save.
    GameData::levelLoadedFromImage = false;
    LoadLevel(GameData::currentLevel);
}

void GameManager::LoadNextLevel() {
    if (GameData::levelLoadedFromImage) {
        // Back to the endless level that the replay interrupted.
        GameData::levelLoadedFromImage = false;
    } else {
        GameData::currentLevel += 1;
    }
    // After level 10 of 10 the increment gives 11, which wraps to 1. A level resumed after a
    // replay is already in range and passes unchanged.
    GameData::currentLevel = WrapLevel(GameData::currentLevel, GameData::numberOfLevels);
    LoadLevel(GameData::currentLevel);
    GameData::timeInLevel = 0.0f;
}

// The index is an offset from the current level, not a level number: at level 1 of 10, -1 gives 0,
// which wraps to 10.
void GameManager::DevelopmentLoadLevel(int index) {
    GameData::currentLevel = WrapLevel(GameData::currentLevel + index, GameData::numberOfLevels);
    LoadLevel(GameData::currentLevel);
    GameData::timeInLevel = 0.0f;
}

void GameManager::LoadLevelFromCollections(const std::string& imageName) {
    // The payload may live in the raiser's storage; keep a copy before anything else runs.
    const std::string picture = imageName;
    GameData::currentImageToLoadLevelFrom = picture;
    // Set before the loader runs, so code that reacts to the load already sees replay mode.
    // currentLevel is not touched, which is what lets LoadLastEndlessLevel and LoadNextLevel
    // return to the interrupted level.
    GameData::levelLoadedFromImage = true;
    GameData::gameStarted = false;
    if (LevelLoader* loader = levelLoader.Get()) {
        if (!loader->LoadLevelFromImage(picture)) {
            // Logged by the loader; the player goes back to the endless level instead of a blank one.
            LoadLastEndlessLevel();
        }
    } else {
        engine::Debug::LogError("GameManager: no level loader connected; picture \"{}\" not loaded", picture);
    }
}

void GameManager::LoadLastEndlessLevel() {
    GameData::levelLoadedFromImage = false;
    GameData::currentImageToLoadLevelFrom.clear();
    LoadLevel(GameData::currentLevel);
}

void GameManager::Reset() {
    // Comes first, so that no win or fade routine can later undo the values restored below.
    StopWin();
    SetInputsVisible(true);
    SetTagColors(kTagBackgroundHidden, kTagTextHidden);
    SetSortingOrder(kPictureSortingOrder);
    SetWinScreenWinValue(false);
    SetLevelImagesWinValue(false);
    // Takes progress listeners back to empty before the first pixel of the new level is painted.
    EventsManager::OnLevelProgress(0.0f);
}

void GameManager::ResetFromCollection() {
    GameData::timeInLevel = 0.0f;
}

void GameManager::LevelStart() {
    GameData::timeInLevel = 0.0f;
}

// Ignores the event's count and measures the shared list itself. With 200 usable pixels and 50
// left, progress is (200 - 50) / 200 = 0.75.
void GameManager::MonitorProgress(int /*pixelsRemain*/) {
    auto& list = GameData::unpaintedPixelsGenerated;
    // Pixels take themselves out of the list when destroyed; a null entry is all that can be left.
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());

    const int usable = GameData::usablePixelsInLevel;
    const int remaining = static_cast<int>(list.size());
    // A picture without paintable pixels has nothing to wait for: full, never NaN.
    const float progress =
        usable > 0 ? static_cast<float>(usable - remaining) / static_cast<float>(usable) : 1.0f;
    EventsManager::OnLevelProgress(progress);

    // Further PixelPainted events can arrive with the list still empty; _winStarted keeps them
    // from starting a second sequence or saving again. StopWin clears it for the next level.
    if (remaining == 0 && !_winStarted) {
        _winStarted = true;
        _winSequence = StartRoutine(WinSequence());
        if (!GameData::levelLoadedFromImage) {
            // Stored before the win pauses, so leaving during the animation keeps the progress.
            // The number is not wrapped: after level 10 of 10 the store holds 11, which LoadLevel
            // turns into 1 at a later start.
            EventsManager::OnStoreIntPrefsEvent(PlayerData::PLAYERDATA::Level, GameData::currentLevel + 1);
        }
    }
}

engine::Routine GameManager::WinSequence() {
    GameData::gameStarted = false;
    co_await engine::Seconds{winScreenDelay};
    // With the default settings the two pauses add up to 1.5 seconds, during which the controls
    // stay visible.
    co_await engine::Seconds{winSequenceDelay};
    SetInputsVisible(false);
    SetSortingOrder(kPictureWinSortingOrder);
    SetLevelImagesWinValue(true);
    // Runs as a separate routine, so the events below are raised without waiting for the win
    // screen to show.
    _winScreenWait = StartRoutine(WaitForWinScreen());
    // Copies: a listener may change the shared state while the other listeners run.
    const std::string imageID = GameData::currentImageID;
    const std::string category = GameData::currentImageCategory;
    EventsManager::OnStoreCompletedImage(imageID, category);
    // Counted before LevelWon is raised, so its listeners see a total that includes this win.
    ++RunStats::levelsWon;
    EventsManager::OnLevelWon();
}

engine::Routine GameManager::WaitForWinScreen() {
    co_await engine::Until{[this] {
        const engine::GameObject* screen = winScreen.Get();
        // A missing screen ends the wait at once; otherwise the routine would never finish.
        return screen == nullptr || screen->ActiveInHierarchy();
    }};
    SetWinScreenWinValue(true);
}

void GameManager::RevealTag() {
    // Two fades at once would both step the same colours and double the speed.
    StopRoutine(_tagFade);
    _tagFade = StartRoutine(FadeInTag());
}

engine::Routine GameManager::FadeInTag() {
    // The exact comparison relies on MoveTowards landing on its target. From alpha 0 at speed 1.5
    // the fade takes about 0.67 seconds; plate and text cover the same distance and finish
    // together.
    while (_tagBackground.a != 1.0f) {
        // Written as a negated test so that NaN also shows the tag at once; with a step of 0 the
        // loop would never end.
        if (!(imageNameTagFadeInSpeed > 0.0f)) {
            SetTagColors(kNameTagBackground, kNameTagText);
            break;
        }
        const float step = imageNameTagFadeInSpeed * engine::Time::DeltaTime();
        SetTagColors(MathHelpers::MoveTowards(_tagBackground, kNameTagBackground, step),
                     MathHelpers::MoveTowards(_tagText, kNameTagText, step));
        co_await engine::NextFrame{};
    }
}

// The win screen wait and the tag fade are routines of their own, so stopping the win sequence
// alone would leave them running into the next level.
void GameManager::StopWin() {
    StopRoutine(_winSequence);
    StopRoutine(_winScreenWait);
    StopRoutine(_tagFade);
    _winSequence = {};
    _winScreenWait = {};
    _tagFade = {};
    _winStarted = false;
}

void GameManager::SetInputsVisible(bool visible) {
    if (engine::GameObject* controls = inputs.Get()) {
        controls->SetActive(visible);
    }
}

void GameManager::SetSortingOrder(int order) {
    _sortingOrder = order;
    if (engine::GameObject* group = levelImages.Get()) {
        if (auto* canvas = group->GetComponentInParent<engine::Canvas>()) {
            // Sets the order on the root canvas, not on the nearest parent canvas, so the whole
            // picture group moves together.
            canvas->RootCanvas().sortOrder = order;
        }
    }
}

void GameManager::SetWinScreenWinValue(bool win) {
    _winScreenWin = win;
    if (setWinScreenWin) {
        setWinScreenWin(win);
    }
}

void GameManager::SetLevelImagesWinValue(bool win) {
    _levelImagesWin = win;
    if (setLevelImagesWin) {
        setLevelImagesWin(win);
    }
}

void GameManager::SetTagColors(const engine::Color& background, const engine::Color& text) {
    // FadeInTag reads these copies, not the UI elements, so the fade advances and ends even when
    // plate or text is not connected.
    _tagBackground = background;
    _tagText = text;
    if (engine::Image* plate = imageNameTagBackground.Get()) {
        plate->color = background;
    }
    if (engine::Text* label = imageNameTagText.Get()) {
        label->color = text;
    }
}

} // namespace beadloom
