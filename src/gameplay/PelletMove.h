#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

#include <functional>
#include <string>

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine

namespace beadloom {

class ImagePixel;
class PelletSetup;

// The tube's pulse effect: spawns one pulse. Empty for a tube without one.
using PipePulseHook = std::function<void()>;
// An animator at one end of the tube: plays the named state ("Bump"). Empty for none.
using TubeAnimatorHook = std::function<void(const std::string& stateName)>;

// Carries a bead through the tube and into its pixel.
//
// In the tube (GetSucked) the bead is kinematic without gravity and hangs below the current
// route point, keeping its world pose when attached, and is moved towards the point's origin each
// frame: entry leg at forceToMove, turn leg at forceToMove, exit leg at 200 x forceToMove (units
// per second, distances in the point's own coordinates, a leg ends within 0.3). At the exit it is
// detached, waits 0.01 s and raises PixelPaint; the painter then sends it to a pixel
// (MoveToPixel) or drops it back onto the floor (Releash). The flight moves it at
// forceToMove x travelingSpeedFactor and grows its scale by travelingScaleFactor per frame; it
// paints the pixel one frame after reaching it and goes back to its pool.
//
// IsMoving is true from intake until the bead is released, has painted its pixel, or the next
// level is being prepared (LevelPreload / LevelPreloadFromCollection stop every routine).
class PelletMove : public engine::Component {
public:
    // Settings (the bead template).
    float forceToMove = 10.0f;
    std::string deathParticlePoolName = "Death";
    float travelingScaleFactor = 0.01f;
    float travelingSpeedFactor = 2.0f;
    // Layer of a bead while it travels through the tube (-1: keeps its own). A layer that collides
    // with nothing keeps beads dropped back from the exit from landing on beads still rising.
    int tubeLayer = -1;
    // Child particle effects (optional): travel from the turn point to the pixel, entry from the
    // mouth to the entry point.
    engine::GameObject* travelParticle = nullptr;
    engine::GameObject* entryParticle = nullptr;

    static constexpr float kLegEndDistance = 0.3f;
    static constexpr float kExitLegSpeedFactor = 200.0f;
    static constexpr double kExitWaitSeconds = 0.01;
    static constexpr float kBurstDistance = 15.0f;
    static constexpr int kFlightLayer = 12;

    bool IsMoving() const { return _isMoving; }
    // On its flight from the tube's exit to its pixel (a part of IsMoving).
    bool IsFlying() const { return _isFlying; }
    void SetIsMoving(bool moving) { _isMoving = moving; }
    const engine::Color& MyColor() const;
    PelletSetup* Setup() const { return _setup; }

    // Takes the bead in, unless it is already moving (then returns false and does nothing). The
    // route points live with the tube for the whole run. The first step of the entry leg runs
    // inside this call.
    bool GetSucked(engine::Transform& entryPoint, engine::Transform& turnPoint, engine::Transform& exitPoint,
                   const PipePulseHook& pulseScript, const TubeAnimatorHook& bottomExtra,
                   const TubeAnimatorHook& exitExtra);
    // Flies to the pixel's present position; the first frame's step runs inside this call.
    void MoveToPixel(ImagePixel& pixelToMove);
    // Drops the bead back into play from wherever it is, shown again.
    void Releash();
    void StopRoutines();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine TubeRoutine(engine::Transform* entryPoint, engine::Transform* turnPoint,
                                engine::Transform* exitPoint, PipePulseHook pulseScript,
                                TubeAnimatorHook bottomExtra, TubeAnimatorHook exitExtra);
    engine::Routine FlightRoutine(engine::Handle<ImagePixel> pixel);
    void SetBodyForTube();
    void ShowMesh(bool shown);

    PelletSetup* _setup = nullptr;
    engine::Rigidbody* _myBody = nullptr;
    bool _isMoving = false;
    bool _isFlying = false;
    int _layerBeforeTube = 0;
    void SetLayerTree(int layer);
};

} // namespace beadloom
