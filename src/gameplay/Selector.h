#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "gameplay/PelletMove.h"

#include <string>

namespace engine {
class Collider;
class Transform;
} // namespace engine

namespace beadloom {

// The tube's mouth: a trigger volume that takes in beads of the selected colour while suction is
// on, at most one per suck delay, shows a puff for each and hands it the route through the tube.
//
// Overlaps are reported on every fixed step (OnTriggerStay); the timer runs on the frame loop and
// has no lower bound, so after a pause the next bead is taken at once. The delay is 0 while the
// speed booster runs, else GameData::suckDelay when upgrades are in use (read at every bead),
// else suckDelayTimer. A collider counts as a bead when the root of its hierarchy carries a
// PelletMove: beads travelling inside the tube hang below the tube and are ignored.
//
// Booster notices come from the economy, which this library cannot see: the scene connects
// BoosterManager's activate / deactivate notices to BoosterActivated / BoosterDeactivated. Like
// the trigger reports they are ignored while the mouth is hidden.
class Selector : public engine::Component {
public:
    // Value of the speed booster in the booster type enumeration (SPEED 0, INCOME 1).
    static constexpr int kSpeedBooster = 0;

    // Settings (the scene).
    std::string exitParticlePoolName = "Exit";
    bool useEndOfFrameSuckDelay = false;
    // Seconds between two beads when upgrades are not in use.
    float suckDelayTimer = 0.3f;
    // The upgrades' useUpgrades switch, copied by the scene.
    bool upgradesInUse = false;
    engine::Transform* exitParticlesSpawnLocation = nullptr;
    // Handed to every bead taken in. The route points live with the tube for the whole run and
    // must not sit below an object that is hidden while beads travel.
    PipePulseHook pipePulse;
    engine::Transform* entryPoint = nullptr;
    engine::Transform* turnPoint = nullptr;
    engine::Transform* exitPoint = nullptr;
    TubeAnimatorHook bottomExtraAnimator;
    TubeAnimatorHook topExtraAnimator;

    bool Suck() const { return _suck; }
    void SetSuck(bool suck) { _suck = suck; }
    double CurrentTimer() const { return _currentTimer; }
    bool IsBoosterActive() const { return _isBoosterActive; }

    // The overlap handling for one collider touching the mouth, once per fixed step.
    void OnTriggerStay(engine::Collider& other) override;
    void HandleOverlap(engine::GameObject& other);

    void BoosterActivated(int boosterType);
    void BoosterDeactivated(int boosterType);

protected:
    void Start() override;
    void Update() override;

private:
    PelletMove* FindBead(engine::GameObject& other) const;
    bool RouteIsSet();
    bool TakeIn(PelletMove& bead);
    engine::Routine SuckAtEndOfFrame(engine::Handle<PelletMove> bead);

    bool _suck = false;
    double _currentTimer = 0.0;
    bool _isBoosterActive = false;
    bool _routeErrorLogged = false;
};

} // namespace beadloom
