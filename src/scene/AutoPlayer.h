#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Random.h"
#include "scene/BeadList.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
class ScriptedInputSource;
}

namespace beadloom {

class PelletSetup;
class PipeControl;

// The built-in player. It plays through the same input path as a person: every frame it writes
// the pointer (position, held) into a scripted input source, which the input system samples like
// a mouse or a finger. It taps open floor to start a level, keeps the finger down and drags the
// tube towards the nearest bead of the selected colour, and taps a palette button when the
// selected colour has nothing left on the floor; a button out of view is first scrolled into
// view with the mouse wheel over the palette. It never gets stuck: with no progress for
// `giveUpSeconds` of game time it logs a warning naming the level, counts it in
// RunStats::levelsAbandoned and moves on to the next one.
//
// After a win of an endless level it sometimes (with `collectionChance`, from its own stream
// seeded from the game's, so the game's own random numbers are not disturbed) visits the
// collection once the next level has started, the way a person goes there: it taps the game
// screen's Home button, then the start screen's collection button (holding off its Play tap
// meanwhile), swipes a page, taps a completed picture's tile (going to a page that has one by its
// header when the page it landed on has none), plays the replay, takes the win screen's
// collection claim, and taps the close button when the claim has brought the browser back, which
// returns to the endless level (Play is tapped again when the start screen shows).
class AutoPlayer : public engine::Component {
public:
    // A palette button as the player sees it: its colour, where to tap, and whether it still
    // takes beads (not completed and not retiring).
    struct PaletteButton {
        engine::Color color;
        glm::vec2 screenPoint{0.0f};
        bool available = true;
        bool visible = true; // its centre lies inside the palette's viewport
    };

    // The collection browser as the player sees it (connected by the scene; without it the
    // player never visits). Screen points are in the input's pixels.
    struct CollectionView {
        std::function<bool()> ready;                          // shown, not warming up, not paging
        std::function<std::optional<glm::vec2>()> homeButton; // the game screen's way to the start screen
        std::function<std::optional<glm::vec2>()> openButton; // the start screen's collection button
        std::function<std::optional<glm::vec2>()> closeButton;
        std::function<int()> pageCount;
        std::function<int()> currentPage;
        // The tiles of completed pictures on the given 1-based page that lie on the screen; whether
        // the page holds any completed picture at all; its header.
        std::function<std::vector<glm::vec2>(int page)> completedTiles;
        std::function<bool(int page)> hasCompleted;
        std::function<std::optional<glm::vec2>(int page)> header;
    };

    engine::ScriptedInputSource* input = nullptr;
    engine::Handle<PipeControl> tube;
    // The palette, read when the player wants to change colour (connected by the scene).
    std::function<std::vector<PaletteButton>()> palette;
    // The screens' button to tap now (Play, a claim), in screen pixels, when they want one
    // (connected by the scene); asked every frame before anything else. Play is left alone
    // while `playWanted` is false (a collection visit is under way).
    std::function<std::optional<glm::vec2>(bool playWanted)> screenTap;
    // Where a tap starts play: floorPoint or, when a UI element covers it or it is off the screen,
    // the nearest open point of a grid over the floor (floorCenter +- floorHalfSize in x and z).
    // Presses that move the tube go down on open floor the same way.
    glm::vec3 floorPoint{-0.5f, 0.0f, -2.5f};
    glm::vec3 floorCenter{0.0f};
    glm::vec2 floorHalfSize{5.0f, 5.0f};
    float fingerSpeed = 14.0f;   // world units per second the finger's floor point moves
    float reachRadius = 0.35f;   // close enough to a bead
    float giveUpSeconds = 30.0f; // game time without progress before the level is abandoned
    float maxWaitSeconds = 4.0f; // longest wait for beads of the colour still on their way
    CollectionView collection;
    // Chance of a visit after the win of an endless level.
    float collectionChance = 0.3f;
    float visitGiveUpSeconds = 30.0f; // a visit step that does not come about in this time is a fault
    engine::Random random;            // the visits' own stream
    // Buys a shop unlock when one is affordable (connected by the scene): asked once each level
    // has loaded, with the player's own shop stream (seeded by the scene), so the shop's choices
    // disturb neither the game's nor the visits' numbers.
    std::function<void(engine::Random&)> shop;
    engine::Random shopRandom;
    // The daily calendar's tap, when it wants one (a reward waits: open, claim, close; connected
    // by the scene); asked every frame before screenTap, so a waiting reward is claimed before Play.
    std::function<std::optional<glm::vec2>()> dailyTap;
    // True while something else has the screen (a video): the player lifts its finger and waits,
    // and the wait does not count as a level without progress.
    std::function<bool()> paused;

    // The upgrades and the boosters as the player sees them (connected by the scene; without them
    // it buys nothing). Whenever the upgrades window shows, it taps the coin button of a level it
    // can pay, one at a time, then the close button. Once per level, when it can pay a level
    // before an endless level has started, it goes to the start screen (Home) and opens the window with
    // its button. Once per trip, after the coin purchases, it pays a level with a video with
    // `videoUpgradeChance` when one is ready. Once per level, when the booster page shows and a video
    // is ready, it taps a booster with `boosterChance` (its own stream).
    struct EconomyView {
        std::function<bool()> windowOpen;
        std::function<bool()> canAfford;
        std::function<std::optional<glm::vec2>()> affordableBuy; // a coin button it can pay
        std::function<std::optional<glm::vec2>()> videoBuy;      // a usable video button, if any
        std::function<std::optional<glm::vec2>()> closeButton;
        std::function<std::optional<glm::vec2>()> openButton; // the start screen's upgrades button
        std::function<std::optional<glm::vec2>()> homeButton;
        std::function<std::vector<glm::vec2>()> boosterButtons; // boosters on the page, not running
        std::function<bool()> videoReady;
    };
    EconomyView economy;
    float boosterChance = 0.35f;
    float videoUpgradeChance = 0.5f;
    engine::Random economyRandom;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // The pool's beads (made once, never destroyed in play), looked up on first use.
    const std::vector<engine::Handle<PelletSetup>>& Beads() const;
    mutable BeadList _beads;

    void LevelPostLoad();
    void LevelWon();
    // One step of a collection visit; false when there is none going on.
    bool VisitStep(double now);
    // One step with the upgrades window or a trip to it; false when there is nothing to do.
    bool EconomyStep(double now);
    // The video button to tap in the upgrades window, decided once per trip (with
    // `videoUpgradeChance`); none when already decided, no level is left or no video is ready.
    std::optional<glm::vec2> VideoUpgradeOnce();
    // Taps a booster now and then; true when it did.
    bool UseBoosterSometimes();
    void EndVisit(const char* failedStep);
    void ColorCompleted(const engine::Color& c);
    void Release();
    bool PressAt(const glm::vec3& floorPoint);
    bool ChooseColour();
    bool BeadsOnTheirWay() const;
    PelletSetup* NearestBead(const glm::vec3& from) const;
    bool Skipped(const PelletSetup* bead) const;
    glm::vec2 ScreenOf(const glm::vec3& world) const;
    bool OnScreen(glm::vec2 screen) const;
    // Whether the point lies on the floor and shows on the screen with no UI element over it.
    bool OpenAt(const glm::vec3& world) const;
    // `near` when it is open floor, else the open point of a grid over the floor nearest to it.
    glm::vec3 OpenFloorNear(const glm::vec3& near) const;

    enum class Phase { Idle, TapStart, Play };
    Phase _phase = Phase::Idle;
    // Home: tap the game screen's Home button until the start screen shows; Open: tap its
    // collection button until the browser is ready; Swipe: drag to a neighbouring page; Pick: tap
    // a completed tile (or a header first); Replay: wait for the replay to load; Return: the
    // replay is won, its claim taken, tap close once the browser is back.
    enum class Visit { None, Home, Open, Swipe, Pick, Replay, Return };
    Visit _visit = Visit::None;
    bool _visitNext = false;
    double _visitStepSince = 0.0;
    double _visitActAt = 0.0;
    bool _held = false;
    glm::vec3 _fingerFloor{0.0f}; // the floor point under the finger
    glm::vec3 _grabOffset{0.0f};  // finger minus tube at the press
    engine::Handle<PelletSetup> _target;
    // Beads the mouth stood over without taking them in, left alone until the given time.
    std::vector<std::pair<engine::Handle<PelletSetup>, double>> _skipped;
    double _overTargetSince = -1.0;
    static constexpr double kOverTargetSeconds = 1.5;
    static constexpr double kSkipSeconds = 8.0;
    double _retargetAt = 0.0;
    double _lastProgressTime = 0.0;
    int _lastRemaining = -1;
    double _colourTapAt = 0.0;
    int _framesWaiting = 0;
    double _waitingSince = -1.0;
    int _levelLoads = 0;      // level post-loads so far: the once-per-level choices below
    int _tripLevel = -1;      // the level of the last trip to the upgrades window
    int _boosterLevel = -1;   // the level of the last booster choice
    bool _trip = false;       // on the way to the upgrades window
    bool _videoTried = false; // this trip's video purchase was decided
    double _tripSince = 0.0;
    double _economyActAt = 0.0;
};

} // namespace beadloom
