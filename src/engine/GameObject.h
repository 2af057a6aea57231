#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

#include <cassert>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;

// A named object in a scene: a Transform, a layer (0..31), an active flag and components.
// Created and owned by its Scene (Scene::CreateGameObject / Instantiate); destroyed with
// Scene::Destroy (deferred to the end of the frame), which also destroys its children.
class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int Layer() const { return _layer; }
    void SetLayer(int layer) {
        assert(layer >= 0 && layer < 32);
        if (_layer != layer) {
            ++_layerChanges;
        }
        _layer = layer;
    }
    // Counts layer changes of every object: unchanged since a reader last looked means no layer
    // changed. Only grows, so it needs no reset between tests.
    static uint64_t LayerChanges() { return _layerChanges; }
    Scene& scene() const { return *_scene; }
    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyQueued() const { return _destroyQueued; }
    // Order of creation within the scene (the order of root objects, for drawing and sorting).
    uint64_t CreationSerial() const { return _creationSerial; }

    // Adds a component; its Awake/OnEnable run now if the object is active (or at the end of
    // the current construction scope).
    template <typename T, typename... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        AttachComponent(std::move(owned));
        return ref;
    }

    template <typename T> T* GetComponent() const {
        for (const auto& c : _components) {
            if (!c->_destroyed) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->_destroyed) {
                out.push_back(t);
            }
        }
        return out;
    }
    // This object first, then its descendants depth-first in child order.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (Transform* child : _transform.Children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T> T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t != nullptr; t = t->Parent()) {
            if (T* c = t->gameObject().GetComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    static inline uint64_t _layerChanges = 0;
    friend class Scene;
    friend class Transform;
    friend class Component;

    template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) {
            return;
        }
        for (T* t : GetComponents<T>()) {
            out.push_back(t);
        }
        for (Transform* child : _transform.Children()) {
            child->gameObject().CollectInChildren<T>(out, includeInactive);
        }
    }

    void AttachComponent(std::unique_ptr<Component> component);
    void OnParentChanged();
    // Recomputes activeInHierarchy for this subtree and delivers the resulting callbacks.
    void PropagateActivation();
    // Brings each component's Awake/OnEnable/OnDisable state in line with the flags.
    void SyncComponents();
    void SyncComponent(Component& c);

    Scene* _scene;
    std::string _name;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    size_t _sceneIndex = 0;
    uint64_t _creationSerial = 0;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyQueued = false;
};

template <typename T> T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

} // namespace engine
