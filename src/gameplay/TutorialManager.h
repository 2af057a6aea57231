#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Scene.h"
#include "engine/ui/RaycastResult.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace beadloom {

// The start slide and the tutorial hand.
//
// Start gate: after every level load (LevelPostLoad) the slide is shown; while it is shown and
// the game has not started, the first frame in which the pointer goes down on open screen (the
// UI ray cast under it hits nothing) starts play: GameData::gameStarted = true, the coin display
// is told to hide (hideCoinsUI), the slide is hidden. This is the one place where play starts. A
// press on any UI element (the palette, a button) leaves the slide up; so the slide itself must
// not catch the pointer (TutorialTemplates::BuildStartSlide makes it see-through to ray casts).
// The slide shows whenever play has not started (GameData::gameStarted false) unless slideHeld
// returns true (the game screen is not up: the start, win or collection screens cover the game;
// or a level is being won and the next one has not loaded yet); while held the gate is shut.
//
// Hand: on levels up to levelsForTutorial, kHandDelaySeconds after a ColorCompleted (by then the
// completed button has removed itself) a hand is made from colorHandTutorialTemplate on the
// middle remaining button of colorsInputContainer (child floor(count / 2), for an even count the
// right of the two middle ones), at its centre. Any ColorSelected, and the next level load,
// cancel a pending hand and remove the one shown.
//
// Drag hand: on levels up to levelsForDragHand, from the moment play starts until the first bead
// is taken in at the tube's mouth (RunStats::beadsSucked moves), dragHand is shown over the floor.
// The next level load hides it.
//
// Hears ColorCompleted, ColorSelected and LevelPostLoad while active.
class TutorialManager : public engine::Component {
public:
    static constexpr double kHandDelaySeconds = 1.1;

    // --- Settings (set with the scene) ---
    // The pointing hand (TutorialTemplates::ColorHand).
    engine::Template colorHandTutorialTemplate;
    // The object whose children are the palette buttons (the palette's content).
    engine::Handle<engine::GameObject> colorsInputContainer;
    // The start slide (TutorialTemplates::BuildStartSlide).
    engine::Handle<engine::GameObject> tutorialSlide;
    // The hand is shown while GameData::currentLevel is at most this.
    int levelsForTutorial = 3;
    // The dragging hand over the floor (TutorialTemplates::BuildDragHand), hidden until play
    // starts on a level up to levelsForDragHand.
    engine::Handle<engine::GameObject> dragHand;
    int levelsForDragHand = 1;
    // The coin display's hide notification, called when play starts (connected by the scene).
    std::function<void()> hideCoinsUI;
    // Whether the slide is held hidden now (connected by the scene; none: never held).
    std::function<bool()> slideHeld;

    // --- Event handlers ---
    void CreateHand(const engine::Color& colorSelected);
    void DestroyCurrentHand(const engine::Color& colorSelected);
    void ResetHandSlide();

    // --- State ---
    engine::GameObject* CurrentHand() const { return _currentHandSpawned.Get(); }
    bool HandPending() const;
    bool DragHandShown() const;
    // Index of the button the hand goes on among `count` buttons.
    static int HandButtonIndex(int count) { return count / 2; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine WaitToSpawnHand();
    void RemoveHand();
    void ShowDragHand(bool show);
    // Shows the slide while play has not started and it is not held, hides it otherwise.
    void RefreshSlide();

    engine::RoutineHandle _waitToSpawnHand;
    engine::Handle<engine::GameObject> _currentHandSpawned;
    std::vector<engine::RaycastResult> _hits;
    int64_t _beadsSuckedAtStart = 0;
};

} // namespace beadloom
