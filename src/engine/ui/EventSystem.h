#pragma once

#include "engine/Handle.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerState.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UiTree.h"

#include <functional>
#include <optional>
#include <vector>

namespace engine {

class Component;
class GameObject;
class RectTransform;

// The scene's UI input: pointer ray casts into the canvases, routing of presses, clicks and
// drags to PointerHandler components, and the selected object. Add it to the scene after the
// InputSystem, so that its SampleInput sees this frame's pointer:
//   scene.AddSystem<engine::EventSystem>(scene);
// By default the pointer is engine::Input's button 0, the screen is engine::Screen and the
// camera for world-space canvases is SceneCamera::Main(); each can be replaced (tests script the
// pointer with SetPointerSource).
//
// Each frame, before any Update, the UI is laid out (so Update sees final positions) and, with a
// pointer source: the front-most graphic under the pointer is found (ray casts
// skip graphics whose raycastTarget is off, those under a CanvasGroup that does not block
// ray casts, clipped-away parts of scroll views, inactive objects, disabled graphics and
// canvases); a press goes to the first handler on it or its ancestors and, unless that object
// is selectable, clears the selection; a release calls OnPointerUp on the press handler and
// OnPointerClick when released over the same handler; a move beyond dragThreshold after a press
// starts a drag of the first drag handler (a scroll view), which takes the press over; a turn of
// the mouse wheel goes to the first scroll handler under the pointer.
class EventSystem final : public SceneSystem {
public:
    explicit EventSystem(Scene& scene) : _scene(scene) {}

    using PointerSource = std::function<PointerState()>;
    // Replaces engine::Input as the pointer; an empty function means no pointer at all (the UI
    // is still laid out every frame).
    void SetPointerSource(PointerSource source) {
        _source = std::move(source);
        _customSource = true;
    }

    // Screen pixels of the drawable area: engine::Screen's size unless set here.
    void SetScreenSize(glm::vec2 pixels) { _screenSize = pixels; }
    glm::vec2 ScreenSize() const;
    // The camera that shows world-space canvases: SceneCamera::Main() unless set here; without
    // one world-space canvases are not ray cast.
    void SetCamera(const Camera& camera) { _camera = camera; }
    void ClearCamera() { _camera.reset(); }
    std::optional<Camera> GetCamera() const;

    // Pointer travel (screen pixels) after a press before a drag begins.
    float dragThreshold = 10.0f;

    // Every ray-cast target under the screen point (pixels, origin top-left, y down), front to
    // back: overlay canvases before world-space ones, higher sort order first, then later in
    // hierarchy first; within a canvas, later in draw order (children over parents, later
    // siblings over earlier ones) first. Lays the UI out first, so it reflects the scene as it
    // is now.
    std::vector<RaycastResult> RaycastAll(glm::vec2 screenPoint);
    void RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& results);

    GameObject* CurrentSelectedGameObject() const { return _selected.Get(); }
    void SetSelectedGameObject(GameObject* object) { _selected = object; }

    // True when the pointer was over some ray-cast target at the last pointer frame.
    bool IsPointerOverGameObject() const { return _overUi; }
    const PointerState& LastPointer() const { return _pointer; }

    // The point of `rect`'s own space (canvas units from its pivot) under a screen point; false
    // when it has no canvas or the point cannot reach its plane.
    bool ScreenPointToLocalPoint(const RectTransform& rect, glm::vec2 screenPoint, glm::vec2& local) const;

    // Runs one pointer frame with this state (SampleInput does it with the source's state).
    void Process(const PointerState& pointer);

    void SampleInput() override;

private:
    Component* FindHandler(GameObject* object, unsigned event) const;
    void UpdateHover(GameObject* front);
    void Press(GameObject* front);
    void Move();
    void Release(GameObject* front);

    Scene& _scene;
    PointerSource _source;
    bool _customSource = false;
    std::optional<glm::vec2> _screenSize;
    std::optional<Camera> _camera;
    UiTree _tree;
    // Within a frame the layout is made once and shared by every ray cast of that frame.
    int64_t _builtFrame = -1;
    glm::vec2 _builtSize{0.0f};
    void BuildTree(glm::vec2 screenSize);
    std::vector<RaycastResult> _hits;

    PointerState _pointer;
    PointerEventData _data;
    Handle<GameObject> _selected;
    Handle<Component> _press;
    Handle<Component> _drag;
    std::vector<Handle<Component>> _hovered;
    bool _pressed = false;
    bool _dragging = false;
    bool _overUi = false;
    Handle<GameObject> _heldFront; // the element under the pointer when it was last cast
    bool _hasLastPosition = false;
};

} // namespace engine
