#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/ui/RaycastResult.h"

#include <cstdint>
#include <vector>

namespace engine {
class SceneCamera;
}

namespace beadloom {

class Selector;

// Moves the vacuum tube (this object) over the floor by dragging one finger, keeps it inside
// [-horizontalThreshold, horizontalThreshold] x [-verticalThreshold, verticalThreshold] in x and
// z, turns it towards (0, 0, 20) and switches the mouth's suction: on from the first frame a
// drag ray hits the input surface, off when the finger is lifted. The tube follows the finger's
// motion over the input surface one to one; its height never changes.
//
// A press over the interface (any UI element under the pointer other than one named
// "StartScreen") never starts a drag; a drag already under way continues over buttons.
//
// States: locked (_canMove false) until the first level is prepared and from a win until the
// next one; idle; dragging (_vaccumOn). Hears LevelStart, LevelWon, LevelPreload and
// LevelPreloadFromCollection (Reset), ColorSelected (SetColors) while active.
class PipeControl : public engine::Component {
public:
    // Settings (the scene).
    float horizontalThreshold = 3.0f;
    float verticalThreshold = 4.0f;
    // Layers a drag ray may hit (the floor or an invisible input plane).
    uint32_t inputLayer = 1u << 8;
    engine::GameObject* tubeModel = nullptr;
    Selector* selector = nullptr;
    // The camera of the drag ray; null for the scene's main camera (SceneCamera::Main()).
    const engine::SceneCamera* mainCamera = nullptr;

    // The point the tube always faces.
    static constexpr float kFacingZ = 20.0f;
    static constexpr float kMouthAlpha = 0.5f;
    static constexpr const char* kStartScreenName = "StartScreen";

    // A UI element other than the start screen is under the pointer.
    bool IsPointerOverUIElement();

    void Move();
    void LevelStart();
    void LevelWon();
    void Reset();
    void SetColors(const engine::Color& color);

    bool CanMove() const { return _canMove; }
    bool VacuumOn() const { return _vaccumOn; }
    float LastMouseXPoint() const { return lastMouseXPoint; }
    float LastMouseYPoint() const { return lastMouseYPoint; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // The hit of the main camera's ray through the pointer on the input surface.
    bool CastDragRay(glm::vec3& hitPoint);
    void FaceTarget();
    bool Sucking() const;
    void SetSuck(bool suck);

    float lastMouseXPoint = 0.0f;
    float lastMouseYPoint = 0.0f;
    bool _canMove = false;
    bool _vaccumOn = false;
    std::vector<engine::RaycastResult> _uiHits;
};

} // namespace beadloom
