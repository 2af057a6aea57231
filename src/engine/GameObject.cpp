/*
 * Turns changes of active flags, parents and components into Awake, OnEnable and OnDisable calls.
 * PropagateActivation recomputes an object's effective state and walks down to its children, while
 * SyncComponent compares each component's flags with what was already delivered and makes up the
 * difference. While the scene is constructing, flags still change but callbacks are held back.
 */
#include "engine/GameObject.h"

#include "engine/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : _scene(&scene), _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() = default;

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._gameObject = this;
    _components.push_back(std::move(component));
    if (!_scene->IsConstructing()) {
        SyncComponent(c);
    }
}

void GameObject::SetActive(bool active) {
    if (active == _activeSelf) {
        return;
    }
    _activeSelf = active;
    PropagateActivation();
}

void GameObject::OnParentChanged() {
    PropagateActivation();
}

void GameObject::PropagateActivation() {
    const Transform* parent = _transform.Parent();
    const bool parentActive = parent == nullptr || parent->gameObject()._activeInHierarchy;
    const bool now = _activeSelf && parentActive && !_destroyQueued;
    // Children depend on this value alone, so the walk can stop here: switching off an object
    // under an inactive parent changes nothing below it.
    if (now == _activeInHierarchy) {
        return;
    }
    _activeInHierarchy = now;
    if (!_scene->IsConstructing()) {
        SyncComponents();
    }
    // Callbacks may reshape the hierarchy; walk a copy.
    const std::vector<Transform*> children = _transform.Children();
    for (Transform* child : children) {
        // A callback may have moved this child elsewhere since the copy was made.
        if (child->Parent() == &_transform) {
            child->gameObject().PropagateActivation();
        }
    }
}

void GameObject::SyncComponents() {
    // Index loop: callbacks may add components to this object.
    for (size_t i = 0; i < _components.size(); ++i) {
        SyncComponent(*_components[i]);
    }
}

void GameObject::SyncComponent(Component& c) {
    if (c._destroyed) {
        return;
    }
    if (_activeInHierarchy && !c._awoken) {
        // Set before the call, so a nested sync from inside Awake cannot run it twice.
        c._awoken = true;
        c.Awake();
    }
    const bool wantLive = _activeInHierarchy && c._enabled && !c._destroyQueued;
    if (wantLive && !c._live) {
        c._live = true;
        _scene->AddLive(c);
        c.OnEnable();
        // OnEnable may have disabled the component again, so _live is checked afresh.
        if (!c._started && c._live) {
            _scene->QueueStart(c);
        }
    } else if (!wantLive && c._live) {
        c._live = false;
        _scene->RemoveLive(c);
        c.OnDisable();
    }
    if (!_activeInHierarchy) {
        c.StopAllRoutines();
    }
}

} // namespace engine
