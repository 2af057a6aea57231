#pragma once

#include "engine/Object.h"
#include "engine/Routine.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Scene;
class Transform;

// Base of every behaviour attached to a GameObject.
//
// Life cycle, all on the main thread, driven by the scene:
//   Awake        once, when the object is first active in the hierarchy (even if this component
//                is disabled). Objects built inside a construction scope (Scene::Instantiate,
//                Scene::ConstructionScope) get Awake only after the whole hierarchy exists, so
//                Awake may look up siblings and children.
//   OnEnable     each time the component becomes active and enabled (right after Awake the
//                first time).
//   Start        once, before the component's first Update (in the update phase of the first
//                frame that begins while it is enabled).
//   FixedUpdate  each fixed step while active and enabled (after Start).
//   Update, LateUpdate  each frame while active and enabled (after Start).
//   OnDisable    each time it stops being active and enabled, including before destruction.
//   OnDestroy    last, once, when the component or its object is destroyed.
// Destruction is deferred to the end of the frame. The routines and delayed calls a component
// started stop when its object is deactivated or destroyed (not when only the component is
// disabled). Trigger callbacks arrive after each physics step while the component is enabled.
// A component that does not override Update, LateUpdate or FixedUpdate is not called for it again
// after the first time (the base versions mark it), so thousands of passive components cost
// nothing per frame; overrides therefore never call the base Update/LateUpdate/FixedUpdate.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    Scene& scene() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _live; }

    // Routines and delayed calls owned by this component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    RoutineHandle Invoke(std::function<void()> fn, double delaySeconds);
    RoutineHandle InvokeRepeating(std::function<void()> fn, double delaySeconds, double intervalSeconds);
    void CancelInvoke(RoutineHandle handle) { StopRoutine(handle); }
    bool IsRoutineRunning(RoutineHandle handle) const;
    // Routines of this component still running (diagnostics).
    size_t RunningRoutineCount() const;

    template <typename T> T* GetComponent() const;

    // Physics notices, sent after each fixed step (see the physics world).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { _passive |= kNoUpdate; }
    virtual void LateUpdate() { _passive |= kNoLateUpdate; }
    virtual void FixedUpdate() { _passive |= kNoFixedUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;

    static constexpr uint8_t kNoUpdate = 1;
    static constexpr uint8_t kNoLateUpdate = 2;
    static constexpr uint8_t kNoFixedUpdate = 4;

    GameObject* _gameObject = nullptr;
    std::vector<RoutineHandle> _routines;
    int _liveIndex = -1;  // index in the scene's list of live components
    uint8_t _passive = 0; // which per-frame calls the class does not override
    bool _enabled = true;
    bool _awoken = false;
    bool _live = false; // active in hierarchy and enabled, OnEnable delivered
    bool _started = false;
    bool _startQueued = false;
    bool _destroyQueued = false;
    bool _destroyed = false;
};

} // namespace engine

// Components are always used with their objects; GameObject.h also defines GetComponent<T>.
#include "engine/GameObject.h"
