#include "scene/AutoPlayer.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/RunStats.h"
#include "engine/Debug.h"

#include <algorithm>

#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SceneCamera.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/PelletMove.h"
#include "gameplay/PelletSetup.h"
#include "gameplay/PipeControl.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

namespace beadloom {

namespace {

// For the stuck report: the first solid straight below a bead's centre and how far down it is
// (a bead lying on something is about half its height above it; far more is a bead in the air).
std::string SolidBelow(engine::Scene& scene, const engine::GameObject& bead, const engine::Rigidbody* body) {
    const engine::Ray down{bead.transform().Position(), {0.0f, -1.0f, 0.0f}};
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
             scene, down, 20.0f, engine::Physics::kAllLayers, engine::QueryTriggers::Ignore)) {
        if (hit.collider == nullptr || (body != nullptr && hit.rigidbody == body)) {
            continue;
        }
        return fmt::format("{} {:.2f} below", hit.collider->gameObject().Name(), hit.distance);
    }
    return "nothing below";
}

} // namespace

void AutoPlayer::OnEnable() {
    EventsManager::LevelPostLoadEvent.Subscribe(this, &AutoPlayer::LevelPostLoad);
    EventsManager::ColorCompletedEvent.Subscribe(this, &AutoPlayer::ColorCompleted);
    EventsManager::LevelWonEvent.Subscribe(this, &AutoPlayer::LevelWon);
}

void AutoPlayer::OnDisable() {
    EventsManager::LevelPostLoadEvent.Unsubscribe(this, &AutoPlayer::LevelPostLoad);
    EventsManager::ColorCompletedEvent.Unsubscribe(this, &AutoPlayer::ColorCompleted);
    EventsManager::LevelWonEvent.Unsubscribe(this, &AutoPlayer::LevelWon);
}

void AutoPlayer::LevelPostLoad() {
    ++_levelLoads;
    if (shop) {
        shop(shopRandom);
    }
    _phase = Phase::TapStart;
    _target.Reset();
    _skipped.clear();
    _overTargetSince = -1.0;
    _lastProgressTime = engine::Time::TimeSinceStart();
    _lastRemaining = -1;
    _framesWaiting = 0;
    Release();
    if (GameData::levelLoadedFromImage) {
        if (_visit == Visit::Replay) {
            ++RunStats::collectionReplays;
        }
        _visit = Visit::None;
    } else {
        _visit = Visit::None; // a visit waits for the level to have started (StartVisitIfDue)
    }
}

void AutoPlayer::LevelWon() {
    const double now = engine::Time::TimeSinceStart();
    if (GameData::levelLoadedFromImage) {
        // The win screen's collection claim (tapped through screenTap) brings the browser back;
        // close it then to go on.
        _visit = Visit::Return;
        _visitStepSince = now;
        _visitActAt = now + 0.5;
        return;
    }
    // Drawn at every win, so the visits of a seeded run do not depend on what happened in them.
    const bool visit = random.NextValue() < collectionChance;
    _visitNext = visit && static_cast<bool>(collection.ready);
}

void AutoPlayer::EndVisit(const char* failedStep) {
    engine::Debug::LogWarning("AutoPlayer: the collection visit did not get past {} in {} s", failedStep,
                              visitGiveUpSeconds);
    if (collection.closeButton) {
        if (const auto close = collection.closeButton()) {
            input->Tap(*close);
        }
    }
    _visit = Visit::None;
}

bool AutoPlayer::VisitStep(double now) {
    if (_visit == Visit::None) {
        return false;
    }
    _lastProgressTime = now; // the level waits while the player is in the browser
    if (now < _visitActAt || input->PendingFrames() > 0) {
        return true;
    }
    static constexpr const char* kStepNames[] = {"",        "going home",        "opening",   "swiping",
                                                 "picking", "the replay's load", "the return"};
    if (now - _visitStepSince > visitGiveUpSeconds) {
        EndVisit(kStepNames[static_cast<int>(_visit)]);
        return true;
    }
    const auto next = [&](Visit v, double delay) {
        _visit = v;
        _visitStepSince = now;
        _visitActAt = now + delay;
    };
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    switch (_visit) {
    case Visit::Home:
        if (collection.openButton()) {
            next(Visit::Open, 0.3); // the start screen shows
        } else if (const auto home = collection.homeButton ? collection.homeButton() : std::nullopt) {
            Release();
            engine::Debug::Log("AutoPlayer: taps the Home button at ({:.0f}, {:.0f})", home->x, home->y);
            input->Tap(*home);
            _visitActAt = now + 0.5;
        }
        break;
    case Visit::Open:
        if (collection.ready()) {
            next(Visit::Swipe, 0.3);
        } else if (const auto open = collection.openButton()) {
            Release();
            engine::Debug::Log("AutoPlayer: taps the collection button at ({:.0f}, {:.0f})", open->x,
                               open->y);
            input->Tap(*open);
            _visitActAt = now + 1.0;
        }
        break;
    case Visit::Swipe: {
        // Right to left goes to the next page; from the last page, back to the one before.
        const bool last = collection.currentPage() >= collection.pageCount();
        const glm::vec2 a{w * 0.8f, h * 0.62f};
        const glm::vec2 b{w * 0.2f, h * 0.62f};
        if (collection.pageCount() > 1) {
            input->Drag(last ? b : a, last ? a : b, 12);
        }
        next(Visit::Pick, 0.5);
        break;
    }
    case Visit::Pick: {
        if (!collection.ready()) {
            break;
        }
        const auto tiles = collection.completedTiles(collection.currentPage());
        if (!tiles.empty()) {
            const glm::vec2 tile =
                tiles[static_cast<size_t>(random.NextRange(0, static_cast<int>(tiles.size())))];
            engine::Debug::Log("AutoPlayer: taps a completed picture's tile at ({:.0f}, {:.0f}) on page {}",
                               tile.x, tile.y, collection.currentPage());
            input->Tap(tile);
            next(Visit::Replay, 0.0);
            break;
        }
        for (int page = 1; page <= collection.pageCount(); ++page) {
            if (page != collection.currentPage() && collection.hasCompleted(page)) {
                if (const auto header = collection.header(page)) {
                    engine::Debug::Log("AutoPlayer: taps the header of page {}", page);
                    input->Tap(*header);
                    _visitActAt = now + 0.5;
                }
                return true;
            }
        }
        // Nothing completed to replay: leave the browser and play on.
        engine::Debug::Log("AutoPlayer: no completed picture to replay; closes the collection");
        if (const auto close = collection.closeButton()) {
            input->Tap(*close);
        }
        _visit = Visit::None;
        break;
    }
    case Visit::Replay: break;
    case Visit::Return:
        if (collection.ready()) {
            if (const auto close = collection.closeButton()) {
                // The endless level's load ends the visit; until then, tap again now and then.
                input->Tap(*close);
                _visitActAt = now + 1.0;
            }
        }
        break;
    case Visit::None: break;
    }
    return true;
}

bool AutoPlayer::EconomyStep(double now) {
    if (!economy.windowOpen || input->PendingFrames() > 0) {
        return false;
    }
    const bool open = economy.windowOpen();
    if (now < _economyActAt) {
        return open || _trip;
    }
    if (open) {
        _lastProgressTime = now; // the level waits behind the window
        Release();
        if (const auto buy = economy.affordableBuy()) {
            engine::Debug::Log("AutoPlayer: buys an upgrade at ({:.0f}, {:.0f})", buy->x, buy->y);
            input->Tap(*buy);
        } else if (const auto video = VideoUpgradeOnce()) {
            engine::Debug::Log("AutoPlayer: buys an upgrade with a video at ({:.0f}, {:.0f})", video->x,
                               video->y);
            input->Tap(*video);
        } else if (const auto close = economy.closeButton()) {
            _videoTried = false;
            input->Tap(*close);
            _trip = false;
        }
        _economyActAt = now + 0.3;
        return true;
    }
    // Not during a replay: Play on the start screen would leave it for the endless sequence.
    const bool due = _tripLevel != _levelLoads && _visit == Visit::None && !_visitNext &&
                     !GameData::levelLoadedFromImage && economy.canAfford();
    if (due || _trip) {
        if (const auto button = economy.openButton()) {
            Release();
            input->Tap(*button);
            _tripLevel = _levelLoads;
            _trip = true;
            _tripSince = now;
            _economyActAt = now + 0.5;
            return true;
        }
    }
    if (due && !_trip && _phase == Phase::TapStart && !GameData::gameStarted) {
        if (const auto home = economy.homeButton()) {
            Release();
            input->Tap(*home);
            _trip = true;
            _tripSince = now;
            _economyActAt = now + 0.5;
            return true;
        }
    }
    if (_trip && now - _tripSince > visitGiveUpSeconds) {
        engine::Debug::LogWarning("AutoPlayer: the upgrades window did not open in {} s", visitGiveUpSeconds);
        _trip = false;
        _tripLevel = _levelLoads;
    }
    return _trip;
}

std::optional<glm::vec2> AutoPlayer::VideoUpgradeOnce() {
    if (_videoTried || !economy.videoBuy) {
        return std::nullopt;
    }
    _videoTried = true;
    const auto video = economy.videoBuy();
    if (!video || economyRandom.NextValue() >= videoUpgradeChance) {
        return std::nullopt;
    }
    return video;
}

bool AutoPlayer::UseBoosterSometimes() {
    if (_boosterLevel == _levelLoads || !economy.boosterButtons || !economy.videoReady) {
        return false;
    }
    const std::vector<glm::vec2> buttons = economy.boosterButtons();
    if (buttons.empty() || !economy.videoReady()) {
        return false;
    }
    _boosterLevel = _levelLoads;
    if (economyRandom.NextValue() >= boosterChance) {
        return false;
    }
    const glm::vec2 at =
        buttons[static_cast<size_t>(economyRandom.NextRange(0, static_cast<int>(buttons.size())))];
    engine::Debug::Log("AutoPlayer: taps a booster at ({:.0f}, {:.0f})", at.x, at.y);
    Release();
    input->Tap(at);
    return true;
}

void AutoPlayer::ColorCompleted(const engine::Color&) {
    // The finger comes up; the next colour is chosen on a later frame.
    _target.Reset();
    _colourTapAt = engine::Time::TimeSinceStart() + 0.3;
}

glm::vec2 AutoPlayer::ScreenOf(const glm::vec3& world) const {
    const engine::SceneCamera* camera = engine::SceneCamera::Main();
    if (camera == nullptr) {
        return {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f};
    }
    const glm::vec3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
}

bool AutoPlayer::OnScreen(glm::vec2 screen) const {
    return screen.x > 2 && screen.y > 2 && screen.x < static_cast<float>(engine::Screen::Width()) - 2 &&
           screen.y < static_cast<float>(engine::Screen::Height()) - 2;
}

bool AutoPlayer::OpenAt(const glm::vec3& world) const {
    // The tube may stand a little beyond the floor's edge, where a press would miss the floor.
    if (std::abs(world.x - floorCenter.x) > floorHalfSize.x * 0.95f ||
        std::abs(world.z - floorCenter.z) > floorHalfSize.y * 0.95f) {
        return false;
    }
    const glm::vec2 screen = ScreenOf(world);
    if (!OnScreen(screen)) {
        return false;
    }
    engine::EventSystem* ui = scene().GetSystem<engine::EventSystem>();
    return ui == nullptr || ui->RaycastAll(screen).empty();
}

glm::vec3 AutoPlayer::OpenFloorNear(const glm::vec3& near) const {
    if (OpenAt(near)) {
        return near;
    }
    constexpr int kSteps = 9;
    glm::vec3 best = floorPoint;
    float bestDistance = std::numeric_limits<float>::max();
    for (int row = 0; row < kSteps; ++row) {
        for (int column = 0; column < kSteps; ++column) {
            const float rx = static_cast<float>(column) / static_cast<float>(kSteps - 1) * 2.0f - 1.0f;
            const float rz = static_cast<float>(row) / static_cast<float>(kSteps - 1) * 2.0f - 1.0f;
            const glm::vec3 p =
                floorCenter + glm::vec3(rx * floorHalfSize.x * 0.9f, 0.0f, rz * floorHalfSize.y * 0.9f);
            const glm::vec2 d(p.x - near.x, p.z - near.z);
            if (glm::dot(d, d) < bestDistance && OpenAt(p)) {
                bestDistance = glm::dot(d, d);
                best = p;
            }
        }
    }
    return best;
}

void AutoPlayer::Release() {
    if (input != nullptr && _held) {
        input->SetPointer(input->PointerPosition(), false);
    }
    _held = false;
}

bool AutoPlayer::PressAt(const glm::vec3& point) {
    if (input == nullptr) {
        return false;
    }
    // The tube follows the finger's motion, not its place: where the tube stands under the
    // picture or a button, the finger goes down on the nearest open floor instead.
    _fingerFloor = OpenFloorNear(point);
    _grabOffset = _fingerFloor - point;
    input->SetPointer(ScreenOf(_fingerFloor), true);
    _held = true;
    return true;
}

PelletSetup* AutoPlayer::NearestBead(const glm::vec3& from) const {
    PelletSetup* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& handle : Beads()) {
        PelletSetup* bead = handle.Get();
        if (bead == nullptr) {
            continue;
        }
        if (!bead->IsSet() || !(bead->MyColor() == GameData::currentColorSelected)) {
            continue;
        }
        if (const PelletMove* move = bead->GetComponent<PelletMove>(); move != nullptr && move->IsMoving()) {
            continue;
        }
        if (Skipped(bead)) {
            continue;
        }
        const glm::vec3 p = bead->transform().Position();
        if (p.y < -1.0f || p.y > 3.0f) {
            continue; // still falling, or not on the floor
        }
        const glm::vec2 d(p.x - from.x, p.z - from.z);
        const float distance = glm::dot(d, d);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = bead;
        }
    }
    return best;
}

bool AutoPlayer::Skipped(const PelletSetup* bead) const {
    const double now = engine::Time::TimeSinceStart();
    return std::any_of(_skipped.begin(), _skipped.end(),
                       [&](const auto& s) { return s.second > now && s.first.Get() == bead; });
}

bool AutoPlayer::BeadsOnTheirWay() const {
    for (const auto& handle : Beads()) {
        const PelletSetup* bead = handle.Get();
        if (bead == nullptr || !bead->IsSet() || !(bead->MyColor() == GameData::currentColorSelected)) {
            continue;
        }
        if (const PelletMove* move = bead->GetComponent<PelletMove>(); move != nullptr && move->IsMoving()) {
            return true;
        }
    }
    return false;
}

bool AutoPlayer::ChooseColour() {
    if (!palette || input == nullptr) {
        return false;
    }
    const auto buttons = palette();
    const PaletteButton* pick = nullptr;
    for (const auto& b : buttons) {
        if (!b.available) {
            continue;
        }
        // Prefer a colour that still has beads on the floor.
        const engine::Color saved = GameData::currentColorSelected;
        GameData::currentColorSelected = b.color;
        const bool hasBeads = NearestBead(glm::vec3(0.0f)) != nullptr;
        GameData::currentColorSelected = saved;
        if (hasBeads && !(b.color == GameData::currentColorSelected)) {
            pick = &b;
            break;
        }
    }
    if (pick == nullptr) {
        return false;
    }
    Release();
    if (!pick->visible) {
        // Out of view: turn the wheel over a button in view, towards the one wanted.
        const auto inView =
            std::find_if(buttons.begin(), buttons.end(), [](const PaletteButton& b) { return b.visible; });
        if (inView == buttons.end()) {
            return false;
        }
        input->MoveTo(inView->screenPoint);
        input->Scroll({0.0f, pick->screenPoint.x < inView->screenPoint.x ? 1.0f : -1.0f});
        return true;
    }
    input->Tap(pick->screenPoint);
    return true;
}

void AutoPlayer::Update() {
    if (input == nullptr) {
        return;
    }
    // A video has the screen: taps now would land on it or be lost, and no wait counts meanwhile.
    if (paused && paused()) {
        Release();
        const double now = engine::Time::TimeSinceStart();
        _lastProgressTime = now;
        _tripSince = now;
        return;
    }
    // The upgrades window, when it shows, goes first: it covers every button below it.
    if (economy.windowOpen && economy.windowOpen() && EconomyStep(engine::Time::TimeSinceStart())) {
        return;
    }
    if (dailyTap && _visit == Visit::None && input->PendingFrames() == 0) {
        if (const std::optional<glm::vec2> point = dailyTap()) {
            Release();
            engine::Debug::Log("AutoPlayer: taps the daily calendar at ({:.0f}, {:.0f})", point->x, point->y);
            input->Tap(*point);
            return;
        }
    }
    if (EconomyStep(engine::Time::TimeSinceStart())) {
        return;
    }
    if (screenTap && input->PendingFrames() == 0) {
        if (const std::optional<glm::vec2> point = screenTap(_visit == Visit::None)) {
            Release();
            input->Tap(*point);
            return;
        }
    }
    const double now = engine::Time::TimeSinceStart();
    if (VisitStep(now)) {
        return;
    }
    if (_phase == Phase::Idle) {
        return;
    }
    // Progress watch: any change of the unassigned pixels counts.
    const int remaining = static_cast<int>(GameData::unpaintedPixelsGenerated.size());
    if (remaining != _lastRemaining) {
        _lastRemaining = remaining;
        _lastProgressTime = now;
    }
    if (remaining == 0) {
        Release(); // the level is won; wait for the next one
        return;
    }
    if (now - _lastProgressTime > giveUpSeconds) {
        engine::Debug::LogWarning("AutoPlayer: no progress on level {} for {} s; giving up on it",
                                  GameData::currentLevel, giveUpSeconds);
        const engine::Color c = GameData::currentColorSelected;
        engine::Debug::Log(
            "AutoPlayer: {} pixels left, colour ({:.2f}, {:.2f}, {:.2f}) selected, game started {}, "
            "finger {}",
            remaining, c.r, c.g, c.b, GameData::gameStarted, _held ? "down" : "up");
        if (engine::EventSystem* ui = scene().GetSystem<engine::EventSystem>()) {
            for (const auto& hit : ui->RaycastAll(ScreenOf(floorPoint))) {
                engine::Debug::Log("AutoPlayer: over the floor's start point: {}",
                                   hit.gameObject != nullptr ? hit.gameObject->Name() : "?");
            }
        }
        if (const PipeControl* tubeControl = tube.Get()) {
            const glm::vec3 m = tubeControl->transform().Position();
            const PelletSetup* t = _target.Get();
            const glm::vec3 tp = t != nullptr ? t->transform().Position() : glm::vec3(0.0f);
            engine::Debug::Log(
                "AutoPlayer: mouth at ({:.2f}, {:.2f}, {:.2f}), target {} at ({:.2f}, {:.2f}, {:.2f}), "
                "finger on the floor at ({:.2f}, {:.2f})",
                m.x, m.y, m.z, t != nullptr ? "set" : "none", tp.x, tp.y, tp.z, _fingerFloor.x,
                _fingerFloor.z);
        }
        if (palette) {
            for (const auto& b : palette()) {
                engine::Debug::Log("AutoPlayer: button ({:.2f}, {:.2f}, {:.2f}) at ({:.0f}, {:.0f}) {}",
                                   b.color.r, b.color.g, b.color.b, b.screenPoint.x, b.screenPoint.y,
                                   b.available ? "available" : "done");
            }
        }
        for (const auto& handle : Beads()) {
            PelletSetup* bead = handle.Get();
            if (bead == nullptr) {
                continue;
            }
            if (bead->IsSet()) {
                const glm::vec3 p = bead->transform().Position();
                const auto* move = bead->GetComponent<PelletMove>();
                const auto* body = bead->GetComponent<engine::Rigidbody>();
                const engine::Transform* parent = bead->transform().Parent();
                engine::Debug::Log(
                    "AutoPlayer: bead left at ({:.2f}, {:.2f}, {:.2f}), moving {}, selected colour {}, "
                    "{}{}, under {}, {}",
                    p.x, p.y, p.z, move != nullptr && move->IsMoving(),
                    bead->MyColor() == GameData::currentColorSelected,
                    body != nullptr && body->IsKinematic() ? "kinematic" : "dynamic",
                    body != nullptr && body->IsSleeping() ? " at rest" : "",
                    parent != nullptr ? parent->gameObject().Name() : "nothing",
                    SolidBelow(scene(), bead->gameObject(), body));
            }
        }
        Release();
        _phase = Phase::Idle;
        ++RunStats::levelsAbandoned;
        EventsManager::OnLoadNextLevel();
        return;
    }

    if (_phase == Phase::TapStart) {
        if (GameData::gameStarted) {
            _phase = Phase::Play;
            if (_visitNext && !GameData::levelLoadedFromImage) {
                // Once the level has started, every screen of the win before is gone.
                _visitNext = false;
                _visit = Visit::Home;
                _visitStepSince = now;
                _visitActAt = now + 0.5;
            }
            return;
        }
        // Tap open floor once the palette has chosen its colour.
        if (++_framesWaiting > 3 && input->PendingFrames() == 0) {
            Release();
            input->Tap(ScreenOf(OpenFloorNear(floorPoint)));
            _framesWaiting = 0;
        }
        return;
    }

    PipeControl* tubeControl = tube.Get();
    if (tubeControl == nullptr) {
        return;
    }
    if (now < _colourTapAt || input->PendingFrames() > 0) {
        return;
    }
    if (UseBoosterSometimes()) {
        return;
    }
    const glm::vec3 mouth = tubeControl->transform().Position();
    PelletSetup* target = _target.Get();
    if (target == nullptr || !target->IsSet() || now >= _retargetAt ||
        !(target->MyColor() == GameData::currentColorSelected)) {
        target = NearestBead(mouth);
        if (target != _target.Get()) {
            _overTargetSince = -1.0;
        }
        _target = target;
        _retargetAt = now + 0.5;
    }
    if (target == nullptr) {
        // Nothing of this colour on the floor. While some of its beads are still on their way,
        // wait: changing colour now would drop them back out of the tube. Otherwise try another
        // colour.
        if (BeadsOnTheirWay()) {
            if (_waitingSince < 0.0) {
                _waitingSince = now;
            }
            if (now - _waitingSince < maxWaitSeconds) {
                return;
            }
        }
        _waitingSince = -1.0;
        if (ChooseColour()) {
            _colourTapAt = now + 0.2;
        }
        return;
    }
    _waitingSince = -1.0;
    if (!_held) {
        PressAt(mouth);
        return;
    }
    // The tube stops at its limits while a finger may go on: when the two have drifted apart, lift
    // the finger and put it down over the tube again.
    const glm::vec2 drift(_fingerFloor.x - _grabOffset.x - mouth.x, _fingerFloor.z - _grabOffset.z - mouth.z);
    if (glm::dot(drift, drift) > 1.0f) {
        Release();
        return;
    }
    // Move the finger so that the tube's mouth goes over the bead.
    const glm::vec3 bead = target->transform().Position();
    glm::vec3 delta(bead.x - mouth.x, 0.0f, bead.z - mouth.z);
    const float distance = glm::length(delta);
    const float step = fingerSpeed * engine::Time::DeltaTime();
    if (distance > reachRadius) {
        delta *= std::min(1.0f, step / distance);
        _fingerFloor += delta;
        const glm::vec2 screen = ScreenOf(_fingerFloor);
        if (!OnScreen(screen)) {
            // The finger ran off the glass: lift it and put it down over the tube again.
            Release();
            return;
        }
        input->SetPointer(screen, true);
        _overTargetSince = -1.0;
        return;
    }
    // Over the bead and still not taken in (it lies on top of others, out of the mouth's reach):
    // leave it for a while and go for another.
    if (_overTargetSince < 0.0) {
        _overTargetSince = now;
    } else if (now - _overTargetSince > kOverTargetSeconds) {
        _skipped.push_back({_target, now + kSkipSeconds});
        _target.Reset();
        _overTargetSince = -1.0;
    }
}

const std::vector<engine::Handle<PelletSetup>>& AutoPlayer::Beads() const {
    return _beads.Get(scene());
}

} // namespace beadloom
