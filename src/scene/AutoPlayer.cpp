#include "scene/AutoPlayer.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/Debug.h"

#include <algorithm>

#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SceneCamera.h"
#include "gameplay/PelletMove.h"
#include "gameplay/PelletSetup.h"
#include "gameplay/PipeControl.h"

#include <glm/geometric.hpp>

#include <limits>

namespace beadloom {

void AutoPlayer::OnEnable() {
    EventsManager::LevelPostLoadEvent.Subscribe(this, &AutoPlayer::LevelPostLoad);
    EventsManager::ColorCompletedEvent.Subscribe(this, &AutoPlayer::ColorCompleted);
}

void AutoPlayer::OnDisable() {
    EventsManager::LevelPostLoadEvent.Unsubscribe(this, &AutoPlayer::LevelPostLoad);
    EventsManager::ColorCompletedEvent.Unsubscribe(this, &AutoPlayer::ColorCompleted);
}

void AutoPlayer::LevelPostLoad() {
    _phase = Phase::TapStart;
    _target.Reset();
    _lastProgressTime = engine::Time::TimeSinceStart();
    _lastRemaining = -1;
    _framesWaiting = 0;
    Release();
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
    _fingerFloor = point;
    input->SetPointer(ScreenOf(point), true);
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
    input->Tap(pick->screenPoint);
    return true;
}

void AutoPlayer::Update() {
    if (input == nullptr || _phase == Phase::Idle) {
        return;
    }
    const double now = engine::Time::TimeSinceStart();
    if (paused && paused()) {
        Release();
        _lastProgressTime = now;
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
                    "{}{}, under {}",
                    p.x, p.y, p.z, move != nullptr && move->IsMoving(),
                    bead->MyColor() == GameData::currentColorSelected,
                    body != nullptr && body->IsKinematic() ? "kinematic" : "dynamic",
                    body != nullptr && body->IsSleeping() ? " at rest" : "",
                    parent != nullptr ? parent->gameObject().Name() : "nothing");
            }
        }
        Release();
        _phase = Phase::Idle;
        EventsManager::OnLoadNextLevel();
        return;
    }

    if (_phase == Phase::TapStart) {
        if (GameData::gameStarted) {
            _phase = Phase::Play;
            return;
        }
        // Tap open floor once the palette has chosen its colour.
        if (++_framesWaiting > 3 && input->PendingFrames() == 0) {
            Release();
            input->Tap(ScreenOf(floorPoint));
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
    const glm::vec3 mouth = tubeControl->transform().Position();
    PelletSetup* target = _target.Get();
    if (target == nullptr || !target->IsSet() || now >= _retargetAt ||
        !(target->MyColor() == GameData::currentColorSelected)) {
        target = NearestBead(mouth);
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
    const glm::vec2 drift(_fingerFloor.x - mouth.x, _fingerFloor.z - mouth.z);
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
        const bool onScreen = screen.x > 2 && screen.y > 2 && screen.x < engine::Screen::Width() - 2 &&
                              screen.y < engine::Screen::Height() - 2;
        if (!onScreen) {
            // The finger ran off the glass: lift it and put it down over the tube again.
            Release();
            return;
        }
        input->SetPointer(screen, true);
    }
}

const std::vector<engine::Handle<PelletSetup>>& AutoPlayer::Beads() const {
    return _beads.Get(scene());
}

} // namespace beadloom
