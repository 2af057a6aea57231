#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <functional>
#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace beadloom {

class LevelLoader;

// The single controller of a level's life. On its first frame it reads the saved level number and
// loads that level; it reloads, advances or switches levels when the hub asks; it turns painting
// progress into LevelProgress and, when the last pixel has been given its bead, runs the win
// sequence and saves the next level number at once. It owns the level-number rules of the
// endless sequence (1..numberOfLevels, wrapping in both directions).
//
// Two modes, kept in GameData::levelLoadedFromImage: the endless sequence (a win saves
// currentLevel + 1; the next level is currentLevel + 1, wrapped) and a collection replay (a win
// saves nothing; the next level is the interrupted endless level, unchanged).
//
// The win sequence: gameStarted <- false, wait winScreenDelay, wait winSequenceDelay, then hide
// the in-level controls, raise the picture group above the interface, set "Win" on the picture
// group's animator, wait for the win screen to show and set "Win" on it, raise
// StoreCompletedImage(picture id, category) and then LevelWon. It starts once per level, at the
// PixelPainted that leaves no unassigned pixel, even while beads are still flying; a level load
// (LevelPreload) cancels it. The picture's name tag stays invisible until WinAnimationFinished,
// then fades in.
class GameManager : public engine::Component {
public:
    // --- Settings (set with the scene) ---
    float winScreenDelay = 1.0f;          // seconds, first pause of the win sequence
    float winSequenceDelay = 0.5f;        // seconds, second pause
    float imageNameTagFadeInSpeed = 1.5f; // colour units per second; <= 0 shows the tag at once
    static constexpr int kTargetFrameRate = 60;
    // Sorting orders of the picture group's root canvas: in play and during the win.
    static constexpr int kPictureSortingOrder = 0;
    static constexpr int kPictureWinSortingOrder = 2;
    static constexpr engine::Color kNameTagBackground{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color kNameTagText{0.3f, 0.3f, 0.3f, 1.0f};

    // --- References (connected by the scene) ---
    engine::Handle<LevelLoader> levelLoader;
    // The in-level controls (palette area); hidden during the win.
    engine::Handle<engine::GameObject> inputs;
    // The win screen's object; its "Win" is set once the screen controller has shown it.
    engine::Handle<engine::GameObject> winScreen;
    // Loads the saved collection into the shared collection object; called once, when this
    // component wakes (or at its first frame when connected after that).
    std::function<void()> loadCollection;
    // The picture group (the object of its animator): its root canvas is raised above the rest of
    // the interface during the win.
    engine::Handle<engine::GameObject> levelImages;
    // The picture's name tag: background plate and text (whose content the level loader sets).
    engine::Handle<engine::Image> imageNameTagBackground;
    engine::Handle<engine::Text> imageNameTagText;
    // The "Win" bool of the win screen's and the picture group's animators.
    std::function<void(bool win)> setWinScreenWin;
    std::function<void(bool win)> setLevelImagesWin;

    // --- State ---
    bool WinScreenWin() const { return _winScreenWin; }
    bool LevelImagesWin() const { return _levelImagesWin; }
    int LevelImagesSortingOrder() const { return _sortingOrder; }
    const engine::Color& NameTagBackgroundColor() const { return _tagBackground; }
    const engine::Color& NameTagTextColor() const { return _tagText; }
    // The win sequence of the current level has started (and not been cancelled by a load).
    bool WinStarted() const { return _winStarted; }

    // The wrap rule of the endless sequence: numberOfLevels + 1 becomes 1, then anything below 1
    // becomes numberOfLevels. Other values are kept.
    static int WrapLevel(int level, int numberOfLevels);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void LoadCollectionOnce();
    void LoadLevel(int levelIndex);
    void ReloadLevel();
    void LoadNextLevel();
    void DevelopmentLoadLevel(int index);
    void LoadLevelFromCollections(const std::string& imageName);
    void LoadLastEndlessLevel();
    void Reset();
    void ResetFromCollection();
    void LevelStart();
    void MonitorProgress(int pixelsRemain);
    void RevealTag();

    engine::Routine WinSequence();
    engine::Routine WaitForWinScreen();
    engine::Routine FadeInTag();
    void StopWin();
    void SetInputsVisible(bool visible);
    void SetSortingOrder(int order);
    void SetWinScreenWinValue(bool win);
    void SetLevelImagesWinValue(bool win);
    void SetTagColors(const engine::Color& background, const engine::Color& text);

    engine::RoutineHandle _winSequence;
    engine::RoutineHandle _winScreenWait;
    engine::RoutineHandle _tagFade;
    engine::Color _tagBackground{1.0f, 1.0f, 1.0f, 0.0f};
    engine::Color _tagText{0.3f, 0.3f, 0.3f, 0.0f};
    int _sortingOrder = kPictureSortingOrder;
    bool _winScreenWin = false;
    bool _levelImagesWin = false;
    bool _winStarted = false;
    bool _collectionLoaded = false;
};

} // namespace beadloom
