/*
 * Moves a bead by coroutine, first along three legs of the tube and then through the air to a
 * pixel. GetSucked starts TubeRoutine, which ends by raising the PixelPaint event; the bead then
 * goes on with MoveToPixel, which starts FlightRoutine, or back to the floor with Releash. In the
 * tube the bead is a child of the current route point, so its local position is the way still to
 * go. _isMoving blocks a second intake and is cleared on landing, in Releash, in StopRoutines and
 * in OnDisable.
 */
#include "gameplay/PelletMove.h"

#include "core/EventsManager.h"
#include "core/MathHelpers.h"
#include "core/RunStats.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/PelletSetup.h"
#include "level/ImagePixel.h"

#include <glm/geometric.hpp>

namespace beadloom {

namespace {

const std::string kSuck = "Suck";
const std::string kBump = "Bump";
const std::string kLight = "Light";
const std::string kMedium = "Medium";

void SetRenderersColor(engine::GameObject* root, const engine::Color& color) {
    if (root == nullptr) {
        return;
    }
    for (engine::MeshRenderer* renderer : root->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        renderer->SetColor("_Color", color);
    }
}

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// One frame's step of a bead hanging below a route point, towards the point's origin.
void StepTowardsOrigin(engine::Transform& bead, float distance) {
    bead.SetLocalPosition(MathHelpers::MoveTowards(bead.LocalPosition(), glm::vec3(0.0f), distance));
}

// The length of the local position is the distance to the parent route point, so this holds only
// while the bead is attached to one. A leg that begins within the limit takes no step at all.
bool FartherThanLegEnd(const engine::Transform& bead) {
    return glm::length(bead.LocalPosition()) > PelletMove::kLegEndDistance;
}

} // namespace

void PelletMove::Awake() {
    _setup = GetComponent<PelletSetup>();
    _myBody = GetComponent<engine::Rigidbody>();
}

void PelletMove::Start() {
    _myBody = GetComponent<engine::Rigidbody>();
}

void PelletMove::OnEnable() {
    EventsManager::LevelPreloadEvent.Subscribe(this, &PelletMove::StopRoutines);
    EventsManager::LevelPreloadFromCollectionEvent.Subscribe(this, &PelletMove::StopRoutines);
}

// Clearing the flags lets a bead disabled on its way be taken in again later; GetSucked would
// otherwise keep refusing it.
void PelletMove::OnDisable() {
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &PelletMove::StopRoutines);
    EventsManager::LevelPreloadFromCollectionEvent.Unsubscribe(this, &PelletMove::StopRoutines);
    _isMoving = false;
    _isFlying = false;
}

// Returns a reference, so the fallback colour is a static; a temporary would be gone before the
// caller could read it.
const engine::Color& PelletMove::MyColor() const {
    static const engine::Color none = engine::Color::Clear();
    return _setup != nullptr ? _setup->MyColor() : none;
}

void PelletMove::SetBodyForTube() {
    if (_myBody != nullptr) {
        _myBody->SetUseGravity(false);
        _myBody->SetIsKinematic(true);
    }
}

// Switches only the renderer's visibility and leaves the object active, because the bead is still
// being moved while it is hidden.
void PelletMove::ShowMesh(bool shown) {
    if (auto* renderer = gameObject().GetComponentInChildren<engine::MeshRenderer>(true)) {
        renderer->visible = shown;
    }
}

bool PelletMove::GetSucked(engine::Transform& entryPoint, engine::Transform& turnPoint,
                           engine::Transform& exitPoint, const PipePulseHook& pulseScript,
                           const TubeAnimatorHook& bottomExtra, const TubeAnimatorHook& exitExtra) {
    if (_isMoving) {
        return false;
    }
    _isMoving = true;
    // Saved before SetLayerTree overwrites it; Releash puts this layer back.
    _layerBeforeTube = gameObject().Layer();
    if (tubeLayer >= 0) {
        SetLayerTree(tubeLayer);
    }
    SetBodyForTube();
    StartRoutine(TubeRoutine(&entryPoint, &turnPoint, &exitPoint, pulseScript, bottomExtra, exitExtra));
    return true;
}

// The hooks are taken by value: the coroutine outlives the GetSucked call, so references to the
// caller's hooks could dangle after the first wait.
engine::Routine PelletMove::TubeRoutine(engine::Transform* entryPoint, engine::Transform* turnPoint,
                                        engine::Transform* exitPoint, PipePulseHook pulseScript,
                                        TubeAnimatorHook bottomExtra, TubeAnimatorHook exitExtra) {
    engine::Transform& bead = transform();

    if (auto* renderer = gameObject().GetComponentInChildren<engine::MeshRenderer>(true)) {
        const engine::Color color = renderer->GetColor("_Color");
        SetRenderersColor(travelParticle, color);
        SetRenderersColor(entryParticle, color);
    }
    // Attaching with the world pose kept turns the bead's present offset into its local position,
    // which the loop then shrinks towards zero. With forceToMove 10 and a frame of 0.02 s, each
    // step is 0.2 units.
    bead.SetParent(entryPoint, true);
    Show(entryParticle, true);

    while (FartherThanLegEnd(bead)) {
        StepTowardsOrigin(bead, forceToMove * engine::Time::DeltaTime());
        co_await engine::NextFrame{};
    }

    if (pulseScript) {
        pulseScript();
    }
    if (bottomExtra) {
        bottomExtra(kBump);
    }
    // The upper bound is exclusive, so the draw is 0 or 1 and the two haptic strengths are equally
    // likely.
    EventsManager::OnSendHaptic(engine::Random::Range(0, 2) == 0 ? kLight : kMedium);
    EventsManager::OnSendSound(kSuck);
    bead.SetParent(turnPoint, true);
    // Half size relative to the turn point, set after attaching because the world-keeping
    // SetParent may rewrite the local scale. FlightRoutine and Releash set it back to 1.
    bead.SetLocalScale(glm::vec3(0.5f));
    ShowMesh(false);
    Show(entryParticle, false);

    while (FartherThanLegEnd(bead)) {
        StepTowardsOrigin(bead, forceToMove * engine::Time::DeltaTime());
        co_await engine::NextFrame{};
    }

    bead.SetParent(exitPoint, true);
    Show(travelParticle, true);

    while (FartherThanLegEnd(bead)) {
        // With forceToMove 10 and a frame of 0.02 s the step is 40 units, so a short exit leg is
        // over in a single step.
        StepTowardsOrigin(bead, forceToMove * kExitLegSpeedFactor * engine::Time::DeltaTime());
        co_await engine::NextFrame{};
    }

    // The leg may end up to 0.3 short, so the bead is put exactly on the exit before it is
    // detached with its world pose kept.
    bead.SetPosition(exitPoint->Position());
    bead.SetParent(nullptr, true);
    ShowMesh(true);
    if (exitExtra) {
        exitExtra(kBump);
    }

    co_await engine::Seconds{kExitWaitSeconds};

    // Raised last, when the bead is detached and visible again, so a handler may start the flight
    // or drop the bead without this routine moving it afterwards.
    EventsManager::OnPixelPaint(*this);
}

// Needs no change to _isMoving, which is still true from GetSucked; _isFlying only marks the
// second half of the trip.
void PelletMove::MoveToPixel(ImagePixel& pixelToMove) {
    gameObject().SetLayer(kFlightLayer);
    for (engine::Transform* child : transform().Children()) {
        child->gameObject().SetLayer(kFlightLayer);
        for (engine::Transform* grandchild : child->Children()) {
            grandchild->gameObject().SetLayer(kFlightLayer);
        }
    }
    _isFlying = true;
    StartRoutine(FlightRoutine(engine::Handle<ImagePixel>(pixelToMove)));
}

// The target is read once at launch, so the bead flies to where the pixel stood then. The handle
// covers a pixel destroyed during the flight: nothing is painted or counted, but the bead still
// lands and returns to its pool.
engine::Routine PelletMove::FlightRoutine(engine::Handle<ImagePixel> pixel) {
    engine::Transform& bead = transform();
    const glm::vec3 target = pixel->transform().Position();
    bead.SetLocalScale(glm::vec3(1.0f));
    bool burstShown = false;
    for (;;) {
        // Tested before the move: the pixel is painted the frame after the bead reaches it.
        if (MathHelpers::PositionsEqual(bead.Position(), target)) {
            if (ImagePixel* p = pixel.Get()) {
                p->PaintPixel();
                ++RunStats::pixelsPainted;
            }
            _isMoving = false;
            _isFlying = false;
            // The stream ends with the flight; a pooled bead would otherwise keep showing it.
            Show(travelParticle, false);
            if (_setup != nullptr) {
                _setup->ReturnToPool();
            }
            co_return;
        }
        // The flag limits the burst to one per flight. Distance is measured to the pixel's current
        // position, or to the launch target if the pixel is gone.
        if (!burstShown) {
            const ImagePixel* p = pixel.Get();
            const glm::vec3 pixelNow = p != nullptr ? p->transform().Position() : target;
            if (glm::distance(bead.Position(), pixelNow) < kBurstDistance) {
                EventsManager::OnSpawnParticle(deathParticlePoolName, bead.Position(), MyColor());
                burstShown = true;
            }
        }
        // Growth is per frame and not scaled by time: at 0.01 a bead that flies for 50 frames ends
        // at scale 1.5.
        bead.SetLocalScale(bead.LocalScale() + glm::vec3(travelingScaleFactor));
        bead.SetPosition(MathHelpers::MoveTowards(
            bead.Position(), target, forceToMove * travelingSpeedFactor * engine::Time::DeltaTime()));
        co_await engine::NextFrame{};
    }
}

void PelletMove::SetLayerTree(int layer) {
    gameObject().SetLayer(layer);
    for (engine::Transform* child : transform().Children()) {
        child->gameObject().SetLayer(layer);
        for (engine::Transform* grandchild : child->Children()) {
            grandchild->gameObject().SetLayer(layer);
        }
    }
}

// Routines are stopped first, so that none can move or reattach the bead after its state is
// restored here.
void PelletMove::Releash() {
    StopAllRoutines();
    if (tubeLayer >= 0) {
        SetLayerTree(_layerBeforeTube); // back on the floor: the mouth can take it again
    }
    Show(travelParticle, false);
    Show(entryParticle, false);
    ShowMesh(true); // hidden while it rose through the tube
    _isMoving = false;
    _isFlying = false;
    if (_myBody != nullptr) {
        _myBody->SetUseGravity(true);
        _myBody->SetIsKinematic(false);
    }
    transform().SetParent(nullptr, true);
    // Must follow the detaching, which keeps the world scale and would carry the tube's reduced
    // size over.
    transform().SetLocalScale(glm::vec3(1.0f));
}

// Leaves parent, layer, mesh visibility and body as they are; PelletSetup::ReturnToPool restores
// those on the same preload events.
void PelletMove::StopRoutines() {
    _isMoving = false;
    _isFlying = false;
    StopAllRoutines();
    Show(entryParticle, false);
    Show(travelParticle, false);
}

} // namespace beadloom
