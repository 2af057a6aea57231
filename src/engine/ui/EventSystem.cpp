/*
 * Turns one pointer state per frame into hover, scroll, press, drag and click calls on components.
 * SampleInput picks the source and hands its state to Process, which finds the front-most element
 * by ray cast and then runs hover, scroll, press, move and release in that order. Press stores the
 * press and drag handlers, Move may hand the pointer from one to the other, and Release finishes
 * both and clears the state. The callbacks share one _data record, so its fields must be up to
 * date before a handler is called.
 */
#include "engine/ui/EventSystem.h"

#include "engine/Time.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/SceneCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSpace.h"

#include <algorithm>

namespace engine {

namespace {

// Casts sideways from the component to the handler interface; the result is null for a component
// that does not implement it. Null input is allowed, so the result of a handle's Get() can be
// passed straight in.
PointerHandler* AsHandler(Component* c) {
    return c == nullptr ? nullptr : dynamic_cast<PointerHandler*>(c);
}

} // namespace

glm::vec2 EventSystem::ScreenSize() const {
    if (_screenSize) {
        return *_screenSize;
    }
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

std::optional<Camera> EventSystem::GetCamera() const {
    if (_camera) {
        return _camera;
    }
    if (const SceneCamera* main = SceneCamera::Main()) {
        return main->ToCamera();
    }
    return std::nullopt;
}

void EventSystem::RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& results) {
    // Clearing keeps the vector's capacity, so the per-frame cast into _hits seldom allocates.
    results.clear();
    const glm::vec2 screenSize = ScreenSize();
    BuildTree(screenSize);
    const auto& canvases = _tree.Canvases();
    const std::optional<Camera> cameraValue = GetCamera();
    const Camera* camera = cameraValue ? &*cameraValue : nullptr;
    // Canvases and their elements are stored in draw order, so walking both backwards yields hits
    // from front to back and the first result is the top one.
    for (auto entry = canvases.rbegin(); entry != canvases.rend(); ++entry) {
        const auto ray = UiSpace::ScreenRay(*entry->root, screenPoint, screenSize, camera);
        if (!ray) {
            continue;
        }
        for (auto e = entry->elements.rbegin(); e != entry->elements.rend(); ++e) {
            if (!e->graphic->raycastTarget || !e->blocksRaycasts) {
                continue;
            }
            const auto local = UiSpace::HitPlane(e->toCanvas, *ray);
            if (!local || !e->localRect.Contains(*local)) {
                continue;
            }
            if (e->clipped) {
                // The hit point is in the element's own space while the clip rect is in canvas
                // space, so it is converted before the test.
                const glm::vec4 p = e->toCanvas * glm::vec4(*local, 0.0f, 1.0f);
                if (!e->clip.Contains({p.x, p.y})) {
                    continue;
                }
            }
            RaycastResult r;
            r.gameObject = e->object;
            r.graphic = e->graphic;
            r.canvas = entry->canvas;
            r.sortOrder = entry->canvas->sortOrder;
            r.localPosition = *local;
            r.screenPosition = screenPoint;
            results.push_back(r);
        }
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screenPoint) {
    std::vector<RaycastResult> results;
    RaycastAll(screenPoint, results);
    return results;
}

bool EventSystem::ScreenPointToLocalPoint(const RectTransform& rect, glm::vec2 screenPoint,
                                          glm::vec2& local) const {
    Canvas* root = nullptr;
    const glm::mat4 toCanvas = UiSpace::ToCanvas(rect, &root);
    if (root == nullptr) {
        return false;
    }
    const std::optional<Camera> camera = GetCamera();
    const auto ray = UiSpace::ScreenRay(*root, screenPoint, ScreenSize(), camera ? &*camera : nullptr);
    if (!ray) {
        return false;
    }
    const auto hit = UiSpace::HitPlane(toCanvas, *ray);
    if (!hit) {
        return false;
    }
    // Written on success alone; after a false return the caller's value is unchanged.
    local = *hit;
    return true;
}

// Climbs from the object to the root and returns the first active, enabled component that takes
// the event, in component order within one object. A disabled handler is passed over, so the event
// can reach an ancestor. Returns null for a null object.
Component* EventSystem::FindHandler(GameObject* object, unsigned event) const {
    for (Transform* t = object != nullptr ? &object->transform() : nullptr; t != nullptr; t = t->Parent()) {
        for (const auto& c : t->gameObject().Components()) {
            if (!c->IsActiveAndEnabled()) {
                continue;
            }
            if (const PointerHandler* h = AsHandler(c.get()); h != nullptr && h->Takes(event)) {
                return c.get();
            }
        }
    }
    return nullptr;
}

void EventSystem::BuildTree(glm::vec2 screenSize) {
    // Outside the frame loop (tools, tests that change the UI between casts) always lay out anew.
    if (Time::InFrame() && _builtFrame == Time::FrameCount() && _builtSize == screenSize) {
        return;
    }
    _tree.Build(_scene, screenSize);
    // -1 marks a tree built outside the frame loop, so a later frame builds its own instead of
    // reusing it.
    _builtFrame = Time::InFrame() ? Time::FrameCount() : -1;
    _builtSize = screenSize;
}

void EventSystem::SampleInput() {
    if (!_customSource) {
        PointerState p;
        p.down = Input::GetMouseButtonDown(0);
        p.held = Input::GetMouseButton(0);
        p.up = Input::GetMouseButtonUp(0);
        p.position = Input::MousePosition();
        p.scroll = Input::MouseScrollDelta();
        Process(p);
    } else if (_source) {
        Process(_source());
    } else {
        BuildTree(ScreenSize()); // lay out anyway: game code reads UI positions
    }
}

void EventSystem::Process(const PointerState& pointer) {
    _pointer = pointer;
    GameObject* front = nullptr;
    // A press held on open screen (no control took it: dragging the tube over the floor) meets
    // the UI again only at its release, so those frames skip the cast. A press on a control keeps
    // casting so the control can show whether the pointer is still over it.
    const bool holding = pointer.held && !pointer.down && !pointer.up && _pressed &&
                         _press.Get() == nullptr && _drag.Get() == nullptr;
    if (holding) {
        // _hits and _overUi also stay as the last cast left them, so IsPointerOverGameObject keeps
        // its answer throughout such a hold.
        front = _heldFront.Get();
    } else if (pointer.present || pointer.down || pointer.held || pointer.up) {
        RaycastAll(pointer.position, _hits);
        front = _hits.empty() ? nullptr : _hits.front().gameObject;
        _overUi = front != nullptr;
    } else {
        _hits.clear();
        _overUi = false;
    }
    _heldFront = front;

    _data.eventSystem = this;
    // Must come before the position is overwritten, since _data.position still holds the previous
    // frame's point here. The first frame has no previous point and gets a zero delta.
    _data.delta = _hasLastPosition ? pointer.position - _data.position : glm::vec2(0.0f);
    _data.position = pointer.position;
    _data.hitObject = front;
    _hasLastPosition = true;

    // A pointer that is neither present nor held hovers over nothing. In its release frame the
    // exits therefore fire first, while front is still kept so that Release can find the click
    // target.
    UpdateHover(pointer.present || pointer.held ? front : nullptr);
    if (pointer.scroll != glm::vec2(0.0f) && front != nullptr) {
        if (PointerHandler* wheel = AsHandler(FindHandler(front, PointerHandler::kScroll))) {
            _data.scrollDelta = pointer.scroll;
            wheel->OnScroll(_data);
            // The delta is valid during OnScroll alone; later callbacks in this frame see zero.
            _data.scrollDelta = glm::vec2(0.0f);
        }
    }
    // Down is handled before up, so a press and release that arrive in the same frame still make a
    // full click.
    if (pointer.down) {
        if (_pressed) {
            Release(front); // a release we never saw
        }
        Press(front);
    }
    if (_pressed) {
        Move();
    }
    // Also ends the press when held drops without an up event, so a missed release does not leave
    // a control pressed.
    if (_pressed && (pointer.up || !pointer.held)) {
        Release(front);
    }
}

// Collects the enter handlers on the element and its ancestors and compares them with the last
// set. Moving between two children of one parent leaves the parent's handler in both sets, so it
// gets neither exit nor enter. A handler disabled while hovered drops out of the new set and gets
// its exit.
void EventSystem::UpdateHover(GameObject* front) {
    std::vector<Handle<Component>> now;
    for (Transform* t = front != nullptr ? &front->transform() : nullptr; t != nullptr; t = t->Parent()) {
        for (const auto& c : t->gameObject().Components()) {
            if (const PointerHandler* h = AsHandler(c.get());
                h != nullptr && h->Takes(PointerHandler::kEnter) && c->IsActiveAndEnabled()) {
                now.emplace_back(c.get());
            }
        }
    }
    // The loops run over local copies and _hovered is replaced first, so a callback that leads
    // back into this method cannot upset the iteration. Exits go out before enters.
    const std::vector<Handle<Component>> before = _hovered;
    _hovered = now;
    for (const Handle<Component>& old : before) {
        if (std::find(now.begin(), now.end(), old) == now.end()) {
            if (PointerHandler* h = AsHandler(old.Get())) {
                h->OnPointerExit(_data);
            }
        }
    }
    for (const Handle<Component>& added : now) {
        if (std::find(before.begin(), before.end(), added) == before.end()) {
            if (PointerHandler* h = AsHandler(added.Get())) {
                h->OnPointerEnter(_data);
            }
        }
    }
}

void EventSystem::Press(GameObject* front) {
    _pressed = true;
    _dragging = false;
    _data.pressPosition = _data.position;
    _data.eligibleForClick = true;
    _data.dragging = false;

    // A press anywhere but on the selected object's selectable clears the selection; an
    // interactable selectable then selects itself in its OnPointerDown.
    GameObject* selectable = nullptr;
    for (Transform* t = front != nullptr ? &front->transform() : nullptr; t != nullptr; t = t->Parent()) {
        if (auto* s = t->gameObject().GetComponent<Selectable>(); s != nullptr && s->IsActiveAndEnabled()) {
            selectable = &t->gameObject();
            break;
        }
    }
    if (selectable != CurrentSelectedGameObject()) {
        SetSelectedGameObject(nullptr);
    }

    Component* press = FindHandler(front, PointerHandler::kDown);
    _data.pressObject = press != nullptr ? &press->gameObject() : nullptr;
    if (press != nullptr) {
        AsHandler(press)->OnPointerDown(_data);
    } else {
        // With no down handler, a click handler is remembered as the press, because Release
        // compares the click target with _press.
        press = FindHandler(front, PointerHandler::kClick);
        _data.pressObject = press != nullptr ? &press->gameObject() : nullptr;
    }
    _press = press;
    // Looked up separately from the press: for a button inside a scroll view, _press is the button
    // and _drag the scroll view, and Move decides between them.
    _drag = FindHandler(front, PointerHandler::kDrag);
}

void EventSystem::Move() {
    PointerHandler* drag = AsHandler(_drag.Get());
    if (drag == nullptr) {
        return;
    }
    const bool moved = _data.delta != glm::vec2(0.0f);
    if (!_dragging) {
        const glm::vec2 travel = _data.position - _data.pressPosition;
        // Compares squares to avoid a root. At a threshold of 10, a travel of (6, 8) gives 100,
        // which is not below 100, so the drag starts. Once started, moving back inside the
        // threshold does not end it.
        if (glm::dot(travel, travel) < dragThreshold * dragThreshold) {
            return;
        }
        _dragging = true;
        _data.dragging = true;
        drag->OnBeginDrag(_data);
        // The drag takes the pointer over: the pressed control lets go and will not click.
        if (_press.Get() != nullptr && _press.Get() != _drag.Get()) {
            if (PointerHandler* press = AsHandler(_press.Get()); press->Takes(PointerHandler::kDown)) {
                press->OnPointerUp(_data);
            }
            _data.eligibleForClick = false;
            _press.Reset();
            _data.pressObject = nullptr;
        }
        // The first OnDrag follows OnBeginDrag in the same frame, so the travel that crossed the
        // threshold is reported at once.
        drag->OnDrag(_data);
        return;
    }
    if (moved) {
        drag->OnDrag(_data);
    }
}

// Ends the press wherever the pointer is: OnPointerUp goes to the pressed control even when front
// is something else or null, while the click depends on front.
void EventSystem::Release(GameObject* front) {
    Component* pressComponent = _press.Get();
    if (PointerHandler* press = AsHandler(pressComponent)) {
        if (press->Takes(PointerHandler::kDown)) {
            press->OnPointerUp(_data);
        }
        // Searched after OnPointerUp, so a control that this call disabled gets no click. Pressing
        // a button's label and releasing on its background both climb to the same button, which
        // counts as a click.
        Component* click = FindHandler(front, PointerHandler::kClick);
        if (_data.eligibleForClick && click != nullptr && click == _press.Get()) {
            AsHandler(click)->OnPointerClick(_data);
        }
    }
    if (_dragging) {
        if (PointerHandler* drag = AsHandler(_drag.Get())) {
            drag->OnEndDrag(_data);
        }
    }
    // Cleared after the callbacks, so OnEndDrag still sees dragging as true in the event data.
    _press.Reset();
    _drag.Reset();
    _pressed = false;
    _dragging = false;
    _data.dragging = false;
    _data.eligibleForClick = false;
    _data.pressObject = nullptr;
}

} // namespace engine
