#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

#include <glm/vec4.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace beadloom {

class CoinsManager;
class ImagePixel;
class PlayerCollection;

// Checks, every frame, what no sequence of input may break, and stops the run at the first
// breach: an error "Invariant broken: <name>: <detail>" and exit code 5 (the runner's code for
// it). Checked:
//   coins        the balance is never negative, and equals the balance at the first check plus
//                the awards minus the spends the coin manager applied since (RunStats'
//                coinsAwarded and coinsSpent); the stored balance ("PendingCoins" when present,
//                else "Coins") equals it at every frame's end
//   level        the current level lies in 1..the level table's size, the stored "Level" in
//                1..size + 1 (one past the end reads as 1)
//   painted      a pixel painted in the current level never turns back to unpainted until another
//                level (or a restart) loads
//   completions  the collection's completed pictures never become fewer
//   claims       a level is paid at most one level award between two level loads
//   daily        a daily-calendar day is paid at most once per local date, whatever the wall clock
//                does: each payment has its claim time stored, on a later date than the one before
//   layout       after the screen changes size (a window resize), for a few frames: the game's
//                screen lies inside the window and is at least 1 x 1, every shown root canvas
//                laid out for the new size spans the screen at its scale, and every UI element
//                under it has finite corners
// A progress reset asked for on purpose (the development panel's) ends the checks of this scene:
// the scene reloads with a fresh checker. Log warnings and errors after the first check (the start-up's, such
// as a first start's missing save file, are the soak's to judge) are checked by the runner at the end of the
// run: LogClean().
class PlayInvariants : public engine::Component {
public:
    engine::Handle<CoinsManager> coins;
    std::shared_ptr<PlayerCollection> collection;

    // Ends the run with the breach of `name` (also called by the runner for its end checks).
    static void Broken(const std::string& name, const std::string& detail);
    long Checks() const { return _checks; }
    // False, with the counts in `detail`, when warnings or errors were logged since the first check.
    static bool LogClean(std::string* detail);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void LevelChanging();
    void LevelAward(int coinsToAward, float needleMultiplier, bool isBoostActive, bool shouldDivide);
    void CheckCoins();
    void CheckLevel();
    void CheckPainted();
    void CheckLayout();
    void CheckDaily();

    static inline long _warningsAtStart = -1; // the log's counts at the first check
    static inline long _errorsAtStart = -1;
    long _checks = 0;
    bool _haveBase = false;
    long long _baseCoins = 0;
    int _levelAwards = 0; // level awards since the last level load
    int _completed = -1;
    bool _broken = false;
    int64_t _resets = -1;                            // RunStats::progressResets at the first check
    std::vector<engine::Handle<ImagePixel>> _pixels; // every pixel of the picture (made once)
    std::vector<bool> _painted;                      // by _pixels: painted in the current level
    glm::ivec4 _screen{0};                           // window width, height, screen width, height
    int _layoutChecks = 0;                           // frames of layout checks still to run
    int64_t _dailyClaims = -1;                       // RunStats::dailyClaims at the last check
    std::optional<std::chrono::system_clock::time_point> _lastClaim; // the last stored claim's time
};

} // namespace beadloom
