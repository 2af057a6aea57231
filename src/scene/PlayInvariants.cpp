/*
 * Watches the running game in each frame's late update and ends the run when its state contradicts
 * itself. LateUpdate takes baselines on its first pass, then runs the checks in turn against
 * values remembered from earlier frames. Events work alongside it: level loads clear the award
 * count and the painted flags, and coin awards are judged as they arrive. A breach goes through
 * Broken, which asks the application to quit, and later frames then check nothing.
 */
#include "scene/PlayInvariants.h"

#include "collection/PlayerCollection.h"
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/PlayerData.h"
#include "core/RunStats.h"
#include "economy/CoinsManager.h"
#include "economy/DailyCalendar.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/WallClock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "level/ImagePixel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace beadloom {

namespace {
constexpr int kInvariantExitCode = 5;
}

// Quit is a request and control comes back here, so a check must return by itself after calling
// this if its remaining steps depend on the value that failed.
void PlayInvariants::Broken(const std::string& name, const std::string& detail) {
    engine::Debug::LogError("Invariant broken: {}: {}", name, detail);
    engine::Application::Quit(kInvariantExitCode, "invariant broken: " + name);
}

// The start counts are -1 until a first check has run; max turns that into 0, so the whole log
// then counts. With 2 warnings logged and no check run, 2 - 0 = 2 is reported. The detail pointer
// is written only on failure and must not be null then.
bool PlayInvariants::LogClean(std::string* detail) {
    const long warnings = engine::Debug::WarningCount() - std::max(0L, _warningsAtStart);
    const long errors = engine::Debug::ErrorCount() - std::max(0L, _errorsAtStart);
    if (warnings == 0 && errors == 0) {
        return true;
    }
    *detail = fmt::format("{} warning(s) and {} error(s) were logged during play", warnings, errors);
    return false;
}

// One load may raise several of these events; LevelChanging only clears state, so running it
// repeatedly does no harm. Each subscription needs its match in OnDisable.
void PlayInvariants::OnEnable() {
    EventsManager::LevelPreloadEvent.Subscribe(this, &PlayInvariants::LevelChanging);
    EventsManager::LevelPreloadFromCollectionEvent.Subscribe(this, &PlayInvariants::LevelChanging);
    EventsManager::LevelRestartEvent.Subscribe(this, &PlayInvariants::LevelChanging);
    EventsManager::LevelPostLoadEvent.Subscribe(this, &PlayInvariants::LevelChanging);
    CoinsManager::OnAwardCoins.Subscribe(this, &PlayInvariants::LevelAward);
}

void PlayInvariants::OnDisable() {
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &PlayInvariants::LevelChanging);
    EventsManager::LevelPreloadFromCollectionEvent.Unsubscribe(this, &PlayInvariants::LevelChanging);
    EventsManager::LevelRestartEvent.Unsubscribe(this, &PlayInvariants::LevelChanging);
    EventsManager::LevelPostLoadEvent.Unsubscribe(this, &PlayInvariants::LevelChanging);
    CoinsManager::OnAwardCoins.Unsubscribe(this, &PlayInvariants::LevelAward);
}

// The flags are cleared but their number stays, so they still line up with _pixels. Before the
// first painted check both are empty and this changes nothing.
void PlayInvariants::LevelChanging() {
    _levelAwards = 0;
    _painted.assign(_painted.size(), false);
}

void PlayInvariants::LevelAward(int, float, bool, bool shouldDivide) {
    if (!shouldDivide) {
        return; // a daily reward: not a level's claim
    }
    // The first award after a load makes the count 1 and passes; a second makes it 2 and breaks
    // the rule at once, without waiting for LateUpdate.
    if (++_levelAwards > 1) {
        Broken("claims",
               fmt::format("level {} was paid {} level awards", GameData::currentLevel, _levelAwards));
    }
}

void PlayInvariants::LateUpdate() {
    if (_broken || engine::Application::QuitRequested()) {
        return;
    }
    // Baselines are taken at the first late update rather than on enable, so what start-up logs is
    // left out of the counts.
    if (_checks++ == 0) {
        _warningsAtStart = engine::Debug::WarningCount();
        _errorsAtStart = engine::Debug::ErrorCount();
        _resets = RunStats::progressResets;
    }
    // This comes before the checks because wiped progress would otherwise look like a breach, such
    // as fewer completed pictures.
    if (RunStats::progressResets != _resets) {
        _broken = true; // reset on purpose: the scene reloads with a checker of its own
        return;
    }
    CheckCoins();
    CheckLevel();
    CheckPainted();
    CheckLayout();
    CheckDaily();
    // The checks above do not stop one another, so a quit requested by one of them is tested again
    // here. _completed starts at -1, so the first count passes whatever it is; after 4, a count of
    // 3 fails.
    if (collection != nullptr && !engine::Application::QuitRequested()) {
        const int completed = collection->CompletedCount();
        if (completed < _completed) {
            Broken("completions",
                   fmt::format("completed pictures went from {} to {}", _completed, completed));
        }
        _completed = completed;
    }
    _broken = engine::Application::QuitRequested();
}

void PlayInvariants::CheckCoins() {
    const CoinsManager* manager = coins.Get();
    if (manager == nullptr) {
        return;
    }
    const long long balance = manager->PlayerCoins();
    if (balance < 0) {
        Broken("coins", fmt::format("the balance is negative ({})", balance));
        return;
    }
    const long long ledger = RunStats::coinsAwarded - RunStats::coinsSpent;
    // The base is what the balance held beyond the ledger at the first check. With balance 100, 30
    // awarded and 10 spent, the ledger is 20 and the base 80; after another award of 50 the
    // balance must be 80 + 70 = 150.
    if (!_haveBase) {
        _haveBase = true;
        _baseCoins = balance - ledger;
    }
    if (balance != _baseCoins + ledger) {
        Broken("coins",
               fmt::format("the balance is {} but the awards and spends give {} ({} + {} - {})", balance,
                           _baseCoins + ledger, _baseCoins, RunStats::coinsAwarded, RunStats::coinsSpent));
        return;
    }
    // The comparison has no tolerance for delay: code that changes the balance must also write the
    // store before this late update.
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    const auto pending = prefs.GetInt(PlayerData::Keys::PendingCoins);
    const int stored = pending ? *pending : prefs.GetInt(PlayerData::Keys::Coins, 0);
    if (stored != balance) {
        Broken("coins", fmt::format("the stored balance is {} but the balance is {}", stored, balance));
    }
}

// Looks at the stored claim only when the count of paid days has moved. The first call just
// records the count and the last claim, so claims from earlier runs are not judged.
void PlayInvariants::CheckDaily() {
    // The stored time of the last claim, if there is one.
    const auto storedClaim = []() -> std::optional<engine::WallClock::TimePoint> {
        const auto text = engine::PrefsStore::Main().GetString(PlayerData::Keys::DailyRewards);
        // A missing text and one that does not parse both end as no claim.
        const auto state =
            text ? DailyCalendar::ParseState(*text, DailyCalendar::kDaysInRound) : std::nullopt;
        return state ? state->LastClaimTime() : std::nullopt;
    };
    const auto localDate = [](engine::WallClock::TimePoint t) {
        const std::time_t s = std::chrono::system_clock::to_time_t(t);
        std::tm tm{};
        localtime_r(&s, &tm);
        return fmt::format("{:04}-{:02}-{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    };
    if (_dailyClaims < 0) {
        _dailyClaims = RunStats::dailyClaims;
        _lastClaim = storedClaim();
        return;
    }
    if (RunStats::dailyClaims == _dailyClaims) {
        return;
    }
    const int64_t paid = RunStats::dailyClaims - _dailyClaims;
    _dailyClaims = RunStats::dailyClaims;
    if (paid != 1) {
        Broken("daily", fmt::format("{} days were paid in one frame", paid));
        return;
    }
    const auto claim = storedClaim();
    if (!claim) {
        Broken("daily", "a day was paid but no claim time is stored");
        return;
    }
    // Days are compared, not elapsed time: claims at 23:50 and 00:10 the next day pass, while two
    // on one date fail, as does a later claim after the clock was set back a day. With no earlier
    // claim there is nothing to compare.
    if (_lastClaim &&
        engine::WallClock::LocalDayNumber(*claim) <= engine::WallClock::LocalDayNumber(*_lastClaim)) {
        Broken("daily", fmt::format("a day was paid on {} after one on {} (local dates)", localDate(*claim),
                                    localDate(*_lastClaim)));
        return;
    }
    _lastClaim = claim;
}

void PlayInvariants::CheckLevel() {
    const int count = GameData::numberOfLevels;
    if (count <= 0) {
        return; // the table is not read yet
    }
    // With 50 levels, the current level may be 1 to 50 and the stored one 1 to 51.
    const int stored =
        engine::PrefsStore::Main().GetInt(PlayerData::Key(PlayerData::PLAYERDATA::Level),
                                          PlayerData::DefaultInt(PlayerData::PLAYERDATA::Level));
    // The stored next level may be one past the table's end: it reads as 1.
    if (GameData::currentLevel < 1 || GameData::currentLevel > count || stored < 1 || stored > count + 1) {
        Broken("level", fmt::format("the current level is {} (1..{}) and the stored one {} (1..{})",
                                    GameData::currentLevel, count, stored, count + 1));
    }
}

void PlayInvariants::CheckLayout() {
    using engine::Screen;
    // _screen starts as zeros, so the first real size counts as a change and is checked too.
    const glm::ivec4 screen(Screen::WindowWidth(), Screen::WindowHeight(), Screen::Width(), Screen::Height());
    if (screen != _screen) {
        // The UI lays out in each frame's pass: check this frame and the next few (tweens and
        // layouts that follow the size settle by then).
        _screen = screen;
        // Another change during the countdown starts it again at 3.
        _layoutChecks = 3;
    }
    if (_layoutChecks == 0 || engine::Application::QuitRequested()) {
        return;
    }
    --_layoutChecks;
    if (Screen::Width() < 1 || Screen::Height() < 1 || Screen::OffsetX() < 0 || Screen::OffsetY() < 0 ||
        Screen::OffsetX() + Screen::Width() > Screen::WindowWidth() ||
        Screen::OffsetY() + Screen::Height() > Screen::WindowHeight()) {
        Broken("layout", fmt::format("the game's screen {}x{} at ({}, {}) is not inside the {}x{} window",
                                     Screen::Width(), Screen::Height(), Screen::OffsetX(), Screen::OffsetY(),
                                     Screen::WindowWidth(), Screen::WindowHeight()));
        return;
    }
    const glm::vec2 size(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    // Canvases whose own size still differs from the screen are skipped rather than failed, since
    // their corners belong to the old layout.
    for (engine::Canvas* canvas : engine::Canvas::All()) {
        // A canvas shown during this frame is laid out by the next pass.
        if (&canvas->scene() != &scene() || !canvas->IsRoot() || !canvas->IsOverlay() ||
            !canvas->IsVisibleInTree() || canvas->ScreenSize() != size) {
            continue;
        }
        engine::GameObject& root = canvas->gameObject();
        const glm::vec2 spans = engine::RectTransform::Of(root).Size() * canvas->ScaleFactor();
        const glm::vec2 slack = 0.01f + size * 1e-4f; // the float error of the scale, never a pixel
        // The negated test also catches NaN, for which each comparison is false. The slack grows
        // with the size: 0.01 + 0.1 = 0.11 on a side of 1000 pixels.
        if (!(std::abs(spans.x - size.x) <= slack.x && std::abs(spans.y - size.y) <= slack.y)) {
            Broken("layout", fmt::format("the canvas \"{}\" spans {}x{} on a {}x{} screen", root.Name(),
                                         spans.x, spans.y, size.x, size.y));
            return;
        }
        for (const engine::RectTransform* rect : root.GetComponentsInChildren<engine::RectTransform>()) {
            for (const glm::vec3& corner : rect->GetWorldCorners()) {
                if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(corner.z)) {
                    Broken("layout",
                           fmt::format("\"{}\" in the canvas \"{}\" has a corner at ({}, {}, {}) on a "
                                       "{}x{} screen",
                                       rect->gameObject().Name(), root.Name(), corner.x, corner.y, corner.z,
                                       size.x, size.y));
                    return;
                }
            }
        }
    }
}

// Pixels are looked up once and kept by index; while none are found, the search repeats each
// frame.
void PlayInvariants::CheckPainted() {
    if (_pixels.empty()) {
        for (ImagePixel* pixel : scene().FindObjectsOfType<ImagePixel>(true)) {
            _pixels.emplace_back(pixel);
        }
        _painted.assign(_pixels.size(), false);
    }
    for (size_t i = 0; i < _pixels.size(); ++i) {
        const ImagePixel* pixel = _pixels[i].Get();
        // A pixel that no longer exists reads as unpainted, so losing a painted one without a
        // level event is a breach. Going from unpainted to painted is always allowed.
        const bool painted = pixel != nullptr && pixel->Painted();
        if (_painted[i] && !painted) {
            Broken("painted",
                   fmt::format("pixel {} of level {} turned back to unpainted", i, GameData::currentLevel));
            return;
        }
        _painted[i] = painted;
    }
}

} // namespace beadloom
