/*
 * Takes overlapping beads into the tube while suction is on. A trigger report goes to
 * HandleOverlap, which works in one of two modes. The timed mode checks suction, timer, colour and
 * route, raises the puff, takes the bead in and restarts the timer; the deferred mode starts a
 * routine that takes the bead in at the end of the frame, with neither timer nor puff. Both end in
 * TakeIn.
 */
#include "gameplay/Selector.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/RunStats.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"

namespace beadloom {

void Selector::Start() {
    if (upgradesInUse) {
        suckDelayTimer = GameData::suckDelay;
    }
    _currentTimer = suckDelayTimer;
}

void Selector::Update() {
    if (!useEndOfFrameSuckDelay) {
        _currentTimer -= engine::Time::DeltaTime();
    }
}

void Selector::OnTriggerStay(engine::Collider& other) {
    HandleOverlap(other.gameObject());
}

PelletMove* Selector::FindBead(engine::GameObject& other) const {
    return other.transform().Root()->gameObject().GetComponent<PelletMove>();
}

bool Selector::RouteIsSet() {
    if (entryPoint != nullptr && turnPoint != nullptr && exitPoint != nullptr) {
        return true;
    }
    // Overlaps repeat on each fixed step, so the flag keeps this to one log line.
    if (!_routeErrorLogged) {
        engine::Debug::LogError("Selector \"{}\": the tube's entry, turn and exit points are not all set; "
                                "no bead is taken in",
                                gameObject().Name());
        _routeErrorLogged = true;
    }
    return false;
}

bool Selector::TakeIn(PelletMove& bead) {
    if (!bead.GetSucked(*entryPoint, *turnPoint, *exitPoint, pipePulse, bottomExtraAnimator,
                        topExtraAnimator)) {
        return false;
    }
    ++RunStats::beadsSucked;
    return true;
}

void Selector::HandleOverlap(engine::GameObject& other) {
    if (!IsActiveAndEnabled()) {
        return;
    }
    if (useEndOfFrameSuckDelay) {
        PelletMove* bead = FindBead(other);
        if (bead == nullptr || !(bead->MyColor() == GameData::currentColorSelected)) {
            return;
        }
        // The handle lets the routine notice a bead that is destroyed before the frame ends.
        StartRoutine(SuckAtEndOfFrame(engine::Handle<PelletMove>(bead)));
        return;
    }
    // These cheap tests come before the hierarchy lookup, as most steps may fall within the delay.
    if (!_suck || _currentTimer > 0.0) {
        return;
    }
    PelletMove* bead = FindBead(other);
    if (bead == nullptr) {
        return;
    }
    const engine::Color color = bead->MyColor();
    if (!(color == GameData::currentColorSelected) || !RouteIsSet()) {
        return;
    }
    const glm::vec3 puffAt = exitParticlesSpawnLocation != nullptr ? exitParticlesSpawnLocation->Position()
                                                                   : transform().Position();
    EventsManager::OnSpawnParticle(exitParticlePoolName, puffAt, color);
    TakeIn(*bead);
    // The delay is set, not added, so overshoot is lost: a timer at -0.05 goes to 0.3, not 0.25.
    // With the booster, 0 already passes the test above, so the next overlap can be taken without
    // waiting for a frame.
    if (_isBoosterActive) {
        _currentTimer = 0.0;
    } else if (upgradesInUse) {
        _currentTimer = GameData::suckDelay;
    } else {
        _currentTimer = suckDelayTimer;
    }
}

engine::Routine Selector::SuckAtEndOfFrame(engine::Handle<PelletMove> bead) {
    co_await engine::EndOfFrame{};
    PelletMove* b = bead.Get();
    // Suction is tested only now, after the wait; the colour was settled when the routine started.
    if (_suck && b != nullptr && RouteIsSet()) {
        TakeIn(*b);
    }
}

void Selector::BoosterActivated(int boosterType) {
    if (IsActiveAndEnabled() && boosterType == kSpeedBooster) {
        // The running timer is left alone, so a delay already counting still has to run out.
        _isBoosterActive = true;
    }
}

void Selector::BoosterDeactivated(int boosterType) {
    if (IsActiveAndEnabled() && boosterType == kSpeedBooster) {
        _isBoosterActive = false;
    }
}

} // namespace beadloom
