#pragma once

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/RoutineScheduler.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Scene;

// A service that takes part in the frame loop of a scene: physics, input, rendering, audio.
// Each hook is called for every system in the order the systems were added.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // In each fixed step, after FixedUpdate and the fixed-step routines (the physics step).
    virtual void FixedStep(float /*dt*/) {}
    // In each fixed step, after every system's FixedStep (trigger and contact reports).
    virtual void AfterFixedStep() {}
    // Once per frame, after the fixed steps and before Start/Update.
    virtual void SampleInput() {}
    // Once per frame, after LateUpdate.
    virtual void Render() {}
    // Once per frame, at the very end (after deferred destruction).
    virtual void EndFrame() {}
};

// A factory that builds an object hierarchy under `parent` (which may be null) and returns its
// root. Templates stand in for prefabs; Scene::Instantiate runs one.
using Template = std::function<GameObject&(Scene&, Transform* parent)>;

// Owns every object of one scene and runs the frame loop over them.
class Scene {
public:
    explicit Scene(std::string name = "Scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }

    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // Builds a template inside a construction scope (Awake runs once the hierarchy is complete).
    GameObject& Instantiate(const Template& tmpl, Transform* parent = nullptr);

    // While a scope is open, new objects and components collect their Awake/OnEnable calls and
    // receive them, in creation order, when the outermost scope closes.
    class ConstructionScope {
    public:
        explicit ConstructionScope(Scene& scene);
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        Scene& _scene;
    };
    bool IsConstructing() const { return _constructionDepth > 0; }

    // Deferred to the end of the frame. Destroying an object destroys its subtree.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Destroys after `delaySeconds` of scaled time (if it is still alive then).
    void Destroy(GameObject& object, double delaySeconds);

    // The first object, active in the hierarchy, with this name (or a "/"-path from a root).
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> RootObjects() const;
    size_t ObjectCount() const { return _objects.size(); }

    template <typename T> T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : _objects) {
            if (includeInactive || o->ActiveInHierarchy()) {
                if (T* t = o->GetComponent<T>()) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : _objects) {
            if (includeInactive || o->ActiveInHierarchy()) {
                for (T* t : o->GetComponents<T>()) {
                    out.push_back(t);
                }
            }
        }
        return out;
    }

    RoutineScheduler& Routines() { return _routines; }

    template <typename T, typename... Args> T& AddSystem(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        _systems.push_back(std::move(owned));
        return ref;
    }
    template <typename T> T* GetSystem() const {
        for (const auto& s : _systems) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                return t;
            }
        }
        return nullptr;
    }

    // Runs one frame of `unscaledDeltaSeconds`. The order of a frame:
    //   1. advance time (Time::BeginFrame);
    //   2. each fixed step that is due: FixedUpdate, fixed-step routines, systems' FixedStep
    //      (physics), systems' AfterFixedStep (trigger reports);
    //   3. systems' SampleInput;
    //   4. Start for components not yet started, Update, routines waiting for the next frame,
    //      seconds or a condition, LateUpdate, tweens (TweenManager::Update);
    //   5. systems' Render;
    //   6. end-of-frame routines;
    //   7. deferred destruction; systems' EndFrame.
    void RunFrame(double unscaledDeltaSeconds);

    // Destroys every object now (OnDisable and OnDestroy are delivered). Used at teardown.
    void DestroyAllNow();

    // --- Scene changes (SceneManager keeps objects across them) ---
    // Takes the root object `root` and its subtree out of this scene (outside a frame). Its live
    // components get OnDisable, so whatever they registered with this scene's systems (renderers,
    // colliders, canvases) is let go; their routines move to `holding` under the same handles.
    // Nothing is destroyed. The objects are the caller's until a scene adopts them.
    std::vector<std::unique_ptr<GameObject>> TakeForMove(GameObject& root, RoutineScheduler& holding);
    // Adopts objects another scene gave up (in their order; roots before children) and the routines
    // held for them. Their components get OnEnable (and Start, if they never started) as usual: at
    // the end of the open construction scope, or at once outside one. Awake is not repeated.
    void AdoptMoved(std::vector<std::unique_ptr<GameObject>> objects, RoutineScheduler& holding);

private:
    friend class GameObject;
    friend class Component;

    void FinishConstruction();
    void AddLive(Component& c);
    void RemoveLive(Component& c);
    void QueueStart(Component& c);
    void RunPendingStarts();
    template <typename Fn> void ForEachStartedLive(uint8_t skipMask, Fn fn);
    void MarkCallListsDirty();
    void ProcessDestroyQueue();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void RemoveObject(GameObject& object);
    void CompactLive();

    std::string _name;
    RoutineScheduler _routines;
    std::vector<std::unique_ptr<SceneSystem>> _systems;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _live; // enabling order; holes are nullptr
    size_t _liveHoles = 0;
    std::vector<Component*> _callLists[3]; // Update, LateUpdate, FixedUpdate takers
    bool _callListsDirty[3] = {true, true, true};
    std::vector<Handle<Component>> _pendingStart;
    std::vector<Handle<GameObject>> _constructed;
    std::vector<Handle<GameObject>> _destroyObjects;
    std::vector<Handle<Component>> _destroyComponents;
    int _constructionDepth = 0;
    uint64_t _nextSerial = 1;
    bool _tearingDown = false;
};

} // namespace engine
