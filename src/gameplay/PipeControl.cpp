/*
 * Drags the tube over the floor with the pointer and switches its suction. While the game is
 * started, Update turns the tube and then Move casts a ray from the pointer and shifts the tube by
 * the change between two hits. _vaccumOn says that a valid drag is under way, and the last hit
 * point is shared between Move and LevelStart. LevelWon hides and locks the tube until a preload
 * event calls Reset.
 */
#include "gameplay/PipeControl.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneCamera.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/Selector.h"

#include <algorithm>

namespace beadloom {

void PipeControl::Awake() {
    // The drag remembers one last point, so input is kept to a single pointer.
    engine::Input::SetMultiTouchEnabled(false);
}

void PipeControl::OnEnable() {
    EventsManager::LevelStartEvent.Subscribe(this, &PipeControl::LevelStart);
    EventsManager::LevelWonEvent.Subscribe(this, &PipeControl::LevelWon);
    EventsManager::LevelPreloadEvent.Subscribe(this, &PipeControl::Reset);
    EventsManager::LevelPreloadFromCollectionEvent.Subscribe(this, &PipeControl::Reset);
    EventsManager::ColorSelectedEvent.Subscribe(this, &PipeControl::SetColors);
}

void PipeControl::OnDisable() {
    EventsManager::LevelStartEvent.Unsubscribe(this, &PipeControl::LevelStart);
    EventsManager::LevelWonEvent.Unsubscribe(this, &PipeControl::LevelWon);
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &PipeControl::Reset);
    EventsManager::LevelPreloadFromCollectionEvent.Unsubscribe(this, &PipeControl::Reset);
    EventsManager::ColorSelectedEvent.Unsubscribe(this, &PipeControl::SetColors);
}

void PipeControl::Update() {
    if (!GameData::gameStarted) {
        return;
    }
    FaceTarget();
    Move();
}

// The target lies on the centre line, so a tube dragged to one side turns back towards the middle.
void PipeControl::FaceTarget() {
    transform().LookAt(glm::vec3(0.0f, 0.0f, kFacingZ), glm::vec3(0.0f, 1.0f, 0.0f));
}

bool PipeControl::Sucking() const {
    return selector != nullptr && selector->Suck();
}

void PipeControl::SetSuck(bool suck) {
    if (selector != nullptr) {
        selector->SetSuck(suck);
    }
}

// A hit on the start screen makes the result false even if other elements are hit as well, so a
// drag may begin through that screen.
bool PipeControl::IsPointerOverUIElement() {
    engine::EventSystem* ui = scene().GetSystem<engine::EventSystem>();
    if (ui == nullptr) {
        return false;
    }
    ui->RaycastAll(engine::Input::MousePosition(), _uiHits);
    if (_uiHits.empty()) {
        return false;
    }
    return std::none_of(_uiHits.begin(), _uiHits.end(), [](const engine::RaycastResult& r) {
        return r.gameObject != nullptr && r.gameObject->Name() == kStartScreenName;
    });
}

// On false, hitPoint is left unchanged, so callers use it only after a true result.
bool PipeControl::CastDragRay(glm::vec3& hitPoint) {
    const engine::SceneCamera* camera = mainCamera != nullptr ? mainCamera : engine::SceneCamera::Main();
    if (camera == nullptr) {
        return false;
    }
    const engine::Ray ray = camera->ScreenPointToRay(engine::Input::MousePosition());
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(scene(), ray, engine::Physics::kInfinity, inputLayer, hit)) {
        return false;
    }
    hitPoint = hit.point;
    return true;
}

void PipeControl::Move() {
    if (!_canMove) {
        return;
    }
    // UI blocks only while suction is off. A drag that is already sucking may pass over a button,
    // and its release there is still handled below.
    if (!Sucking() && IsPointerOverUIElement()) {
        return;
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        _vaccumOn = false;
        SetSuck(false);
    }
    glm::vec3 hit{0.0f};
    // A press counts only if its ray hits the drag layer. The tube does not jump to the finger:
    // the last point becomes this hit, so the first shift is zero.
    if (engine::Input::GetMouseButtonDown(0) && CastDragRay(hit)) {
        _vaccumOn = true;
        lastMouseXPoint = hit.x;
        // Despite its name this holds a world z, as the drag runs in the x-z plane.
        lastMouseYPoint = hit.z;
    }
    // Holding the button is not enough; a press that missed the drag layer never set _vaccumOn.
    if (!engine::Input::GetMouseButton(0) || !_vaccumOn) {
        return;
    }
    // On a miss the tube waits and the last point stays, so the next hit makes up the whole
    // distance.
    if (!CastDragRay(hit)) {
        return;
    }
    SetSuck(true);
    const glm::vec3 at = transform().Position();
    // With the tube at x = 1, the last hit at 2 and the new one at 2.5, it moves to 1.5. Both
    // thresholds must not be negative, since std::clamp needs its lower bound no greater than its
    // upper.
    const float x = std::clamp(at.x + (hit.x - lastMouseXPoint), -horizontalThreshold, horizontalThreshold);
    const float z = std::clamp(at.z + (hit.z - lastMouseYPoint), -verticalThreshold, verticalThreshold);
    transform().SetPosition({x, at.y, z});
    // Updated even when the tube was held at its limit, so it moves back as soon as the finger
    // turns round.
    lastMouseXPoint = hit.x;
    lastMouseYPoint = hit.z;
}

// Move begins a drag only on the frame of a press, and Update ignores presses until the game has
// started. A finger already down is therefore picked up here.
void PipeControl::LevelStart() {
    // Only a finger that is down now can carry on dragging: a pointer resting where it was lifted
    // would otherwise become the drag's last point, and the next press's first frame would move
    // the tube by the distance between the two.
    if (!engine::Input::GetMouseButton(0)) {
        return;
    }
    if (!Sucking() && IsPointerOverUIElement()) {
        return;
    }
    glm::vec3 hit{0.0f};
    if (CastDragRay(hit)) {
        _vaccumOn = true;
        lastMouseXPoint = hit.x;
        lastMouseYPoint = hit.z;
    }
}

// Undoes LevelWon as well: movement is unlocked, and tube and mouth are made active again for the
// next level.
void PipeControl::Reset() {
    lastMouseXPoint = 0.0f;
    lastMouseYPoint = 0.0f;
    SetSuck(false);
    transform().SetEulerAngles(glm::vec3(0.0f));
    transform().SetPosition(glm::vec3(0.0f));
    _canMove = true;
    if (tubeModel != nullptr) {
        tubeModel->SetActive(true);
    }
    if (selector != nullptr) {
        selector->gameObject().SetActive(true);
    }
}

void PipeControl::LevelWon() {
    _canMove = false;
    if (tubeModel != nullptr) {
        tubeModel->SetActive(false);
    }
    if (selector != nullptr) {
        selector->gameObject().SetActive(false);
    }
}

void PipeControl::SetColors(const engine::Color& color) {
    if (tubeModel != nullptr) {
        for (auto* renderer : tubeModel->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            renderer->SetColor("_Color", color);
        }
    }
    // Runs after the tube's pass, so if the mouth sits inside the tube model it still ends up with
    // its own alpha.
    if (selector != nullptr) {
        // The mouth's look may sit on the mouth itself or on a child (the nozzle model).
        const engine::Color mouth(color.r, color.g, color.b, kMouthAlpha);
        for (auto* renderer : selector->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
            renderer->SetColor("_Color", mouth);
        }
    }
}

} // namespace beadloom
