/*
 * Drives the objects of one scene from creation to deletion and calls their components in a fixed
 * order each frame. Construction, Start and destruction all work through queues of handles: a
 * queue is swapped into a local batch before its callbacks run, so callbacks can queue more, and
 * an object that has gone meanwhile is skipped. RunFrame walks started live components through
 * cached call lists, resumes routines in between and deletes queued objects near the end. Objects
 * know their index in _objects and components theirs in _live, so each change to those vectors
 * must update the stored index.
 */
#include "engine/Scene.h"

#include "engine/Time.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cassert>

namespace engine {

Scene::Scene(std::string name) : _name(std::move(name)) {}

// Objects go first, so OnDisable and OnDestroy can still reach the systems and the scheduler.
Scene::~Scene() {
    DestroyAllNow();
    _systems.clear();
    _routines.StopAll();
}

Scene::ConstructionScope::ConstructionScope(Scene& scene) : _scene(scene) {
    ++_scene._constructionDepth;
}

Scene::ConstructionScope::~ConstructionScope() {
    // Only the outermost scope delivers the callbacks. The depth is already 0 while they run, so a
    // scope opened inside a callback delivers its own batch when it closes.
    if (--_scene._constructionDepth == 0) {
        _scene.FinishConstruction();
    }
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& go = *owned;
    // Must equal the object's position in _objects; RemoveObject and TakeForMove find the object
    // by it instead of searching.
    go._sceneIndex = _objects.size();
    go._creationSerial = _nextSerial++;
    _objects.push_back(std::move(owned));
    if (parent != nullptr) {
        // A new object has nothing to keep: take the parent's space directly.
        go._transform._parent = parent;
        parent->_children.push_back(&go._transform);
        go._transform.MarkDirty();
        // Provisional while a scope is open: FinishConstruction works the flag out again once the
        // hierarchy is complete.
        go._activeInHierarchy = parent->gameObject().ActiveInHierarchy();
    }
    if (IsConstructing()) {
        _constructed.emplace_back(go);
    }
    return go;
}

GameObject& Scene::Instantiate(const Template& tmpl, Transform* parent) {
    ConstructionScope scope(*this);
    return tmpl(*this, parent);
}

void Scene::FinishConstruction() {
    // Callbacks may construct more; keep going until nothing is waiting.
    while (!_constructed.empty()) {
        std::vector<Handle<GameObject>> batch;
        batch.swap(_constructed);
        // First settle every activeInHierarchy flag (parents were created before children).
        for (auto& h : batch) {
            if (GameObject* go = h.Get()) {
                const Transform* p = go->_transform.Parent();
                const bool parentActive = p == nullptr || p->gameObject()._activeInHierarchy;
                go->_activeInHierarchy = go->_activeSelf && parentActive && !go->_destroyQueued;
            }
        }
        // A second pass, so that any callback run from here sees settled flags across the whole
        // batch, not just on the objects before its own.
        for (auto& h : batch) {
            if (GameObject* go = h.Get()) {
                go->SyncComponents();
            }
        }
    }
}

void Scene::Destroy(GameObject& object) {
    if (object._destroyQueued) {
        return;
    }
    // The flag keeps an object from being queued twice in the same frame.
    object._destroyQueued = true;
    _destroyObjects.emplace_back(object);
}

void Scene::Destroy(Component& component) {
    if (component._destroyQueued) {
        return;
    }
    component._destroyQueued = true;
    _destroyComponents.emplace_back(component);
}

void Scene::Destroy(GameObject& object, double delaySeconds) {
    // The object may be deleted before the delay ends, so the lambda keeps a handle and looks it
    // up again instead of holding a pointer.
    Handle<GameObject> h(object);
    _routines.Invoke(
        [this, h]() {
            if (GameObject* go = h.Get()) {
                Destroy(*go);
            }
        },
        delaySeconds);
}

GameObject* Scene::Find(std::string_view name) const {
    // For "A/B/C" the root name is "A" and "B/C" is looked up below it. When a matching root lacks
    // the path, the search goes on to the next root of that name.
    const size_t slash = name.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view rootName = name.substr(0, slash);
        for (const auto& o : _objects) {
            if (o->_transform.Parent() == nullptr && o->Name() == rootName && o->ActiveInHierarchy()) {
                if (Transform* t = o->_transform.Find(name.substr(slash + 1))) {
                    return &t->gameObject();
                }
            }
        }
        return nullptr;
    }
    // The order is that of _objects, which is creation order only until a removal moves the last
    // object into the gap.
    for (const auto& o : _objects) {
        if (o->Name() == name && o->ActiveInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : _objects) {
        if (o->_transform.Parent() == nullptr) {
            out.push_back(o.get());
        }
    }
    return out;
}

void Scene::AddLive(Component& c) {
    c._liveIndex = static_cast<int>(_live.size());
    _live.push_back(&c);
    MarkCallListsDirty();
}

// Leaves a hole instead of erasing, so the other components keep their index and the enabling
// order. An index below 0 means the component is not in the list, which makes a second call do
// nothing.
void Scene::RemoveLive(Component& c) {
    if (c._liveIndex >= 0) {
        _live[static_cast<size_t>(c._liveIndex)] = nullptr;
        MarkCallListsDirty();
        c._liveIndex = -1;
        ++_liveHoles;
    }
}

void Scene::CompactLive() {
    // Compacts only when at least a quarter of the list is holes: with 13 entries, 3 holes (12 <
    // 13) are left alone and 4 (16) are squeezed out.
    if (_liveHoles == 0 || _liveHoles * 4 < _live.size()) {
        return;
    }
    size_t j = 0;
    for (Component* c : _live) {
        if (c != nullptr) {
            c->_liveIndex = static_cast<int>(j);
            // The write position never passes the read position, so no unread entry is overwritten
            // and the order is kept.
            _live[j++] = c;
        }
    }
    _live.resize(j);
    _liveHoles = 0;
}

void Scene::QueueStart(Component& c) {
    if (!c._startQueued) {
        c._startQueued = true;
        _pendingStart.emplace_back(c);
    }
}

// Runs at most 16 rounds, so Starts that keep enabling new components cannot hold up the frame
// forever; what is left stays queued for the next frame.
void Scene::RunPendingStarts() {
    // Components enabled by a Start are started in the same pass.
    for (int round = 0; round < 16 && !_pendingStart.empty(); ++round) {
        std::vector<Handle<Component>> batch;
        batch.swap(_pendingStart);
        for (auto& h : batch) {
            Component* c = h.Get();
            if (c == nullptr) {
                continue;
            }
            // Cleared even when Start is not called, so a component that is no longer live can be
            // queued again later.
            c->_startQueued = false;
            if (c->_live && !c->_started) {
                // Set before the call, so being queued again from inside Start does not run it
                // twice. The call lists take started components only, hence the rebuild.
                c->_started = true;
                MarkCallListsDirty();
                c->Start();
            }
        }
    }
}

template <typename Fn> void Scene::ForEachStartedLive(uint8_t skipMask, Fn fn) {
    // Each kind of call walks its own list of the components that take it, rebuilt from the live
    // list only after something changed (a component enabled, disabled or started, or found not to
    // override the call). Components enabled during this pass join the next frame (after their
    // Start); one disabled during it is skipped at once.
    const int kind = skipMask == Component::kNoUpdate ? 0 : skipMask == Component::kNoLateUpdate ? 1 : 2;
    std::vector<Component*>& list = _callLists[kind];
    if (_callListsDirty[kind]) {
        list.clear();
        for (Component* c : _live) {
            if (c != nullptr && c->_started && (c->_passive & skipMask) == 0) {
                list.push_back(c);
            }
        }
        _callListsDirty[kind] = false;
    }
    const size_t n = list.size();
    // Callbacks only mark the list dirty and never rebuild it here, so the entries stay in place
    // during the pass. Destroy merely queues, so a component passed to it still exists and, while
    // live, is still called until ProcessDestroyQueue.
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c->_live || (c->_passive & skipMask) != 0) {
            continue;
        }
        fn(*c);
        if ((c->_passive & skipMask) != 0) {
            _callListsDirty[kind] = true; // it does not override this call: drop it next time
        }
    }
}

void Scene::MarkCallListsDirty() {
    _callListsDirty[0] = _callListsDirty[1] = _callListsDirty[2] = true;
}

void Scene::RunFrame(double unscaledDeltaSeconds) {
    // 1. Time.
    Time::BeginFrame(unscaledDeltaSeconds);
    Time::SetInFrame(true);

    // 2. Fixed steps.
    while (Time::BeginFixedStep()) {
        // Starts run after the fixed steps, so a newly enabled component gets no FixedUpdate
        // before its Start.
        ForEachStartedLive(Component::kNoFixedUpdate, [](Component& c) { c.FixedUpdate(); });
        _routines.ResumeFixedStep();
        for (auto& s : _systems) {
            s->FixedStep(Time::FixedDeltaTime());
        }
        for (auto& s : _systems) {
            s->AfterFixedStep();
        }
        Time::EndFixedStep();
    }

    // 3. Input.
    for (auto& s : _systems) {
        s->SampleInput();
    }

    // 4. Start, Update, routines, LateUpdate.
    RunPendingStarts();
    ForEachStartedLive(Component::kNoUpdate, [](Component& c) { c.Update(); });
    // Between Update and LateUpdate, so LateUpdate sees what the routines changed this frame.
    _routines.ResumeFrame();
    ForEachStartedLive(Component::kNoLateUpdate, [](Component& c) { c.LateUpdate(); });
    TweenManager::Update(Time::DeltaTime(), Time::UnscaledDeltaTime());

    // 5. Render.
    for (auto& s : _systems) {
        s->Render();
    }

    // 6. End of frame.
    _routines.ResumeEndOfFrame();

    // 7. Deferred destruction.
    ProcessDestroyQueue();
    // Follows destruction, which is what leaves many of the holes.
    CompactLive();
    for (auto& s : _systems) {
        s->EndFrame();
    }
    // TakeForMove asserts that no frame is running, so objects can change scene only after this.
    Time::SetInFrame(false);
}

void Scene::ProcessDestroyQueue() {
    // Destruction callbacks may queue more destruction; drain it all.
    while (!_destroyComponents.empty() || !_destroyObjects.empty()) {
        std::vector<Handle<Component>> components;
        components.swap(_destroyComponents);
        // Components go before objects. One queued along with its object is therefore destroyed on
        // its own first, and an object deleted with its parent gives a null handle below.
        for (auto& h : components) {
            if (Component* c = h.Get()) {
                DestroyComponentNow(*c);
            }
        }
        std::vector<Handle<GameObject>> objects;
        objects.swap(_destroyObjects);
        for (auto& h : objects) {
            if (GameObject* go = h.Get()) {
                DestroyNow(*go);
            }
        }
    }
}

void Scene::DestroyComponentNow(Component& c) {
    GameObject& go = c.gameObject();
    c._destroyQueued = true;
    if (c._live) {
        // Cleared before OnDisable, so the component already counts as disabled while its callback
        // runs.
        c._live = false;
        RemoveLive(c);
        c.OnDisable();
    }
    c.StopAllRoutines();
    // A component that never got Awake gets no OnDestroy either.
    if (c._awoken) {
        c.OnDestroy();
    }
    c._destroyed = true;
    auto& list = go._components;
    // Looked up only now because the callbacks above may have changed the list. After the erase,
    // `c` must not be touched.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        list.erase(it); // deletes the component
    }
}

void Scene::DestroyNow(GameObject& object) {
    // The subtree, parents before children.
    std::vector<GameObject*> subtree;
    subtree.push_back(&object);
    // Indexed, since push_back may reallocate the vector while it is being walked.
    for (size_t i = 0; i < subtree.size(); ++i) {
        for (Transform* child : subtree[i]->_transform.Children()) {
            subtree.push_back(&child->gameObject());
        }
    }
    // Callbacks run from here on, so each object is looked up again before use.
    std::vector<Handle<GameObject>> handles(subtree.begin(), subtree.end());

    // OnDisable for everything that is live, then OnDestroy.
    for (auto& h : handles) {
        if (GameObject* go = h.Get()) {
            go->_destroyQueued = true;
            go->_activeInHierarchy = false;
            go->SyncComponents();
        }
    }
    for (auto& h : handles) {
        if (GameObject* go = h.Get()) {
            // The size is read again each time, as OnDestroy may change the component list. The
            // _destroyed flag keeps OnDestroy from being delivered twice.
            for (size_t i = 0; i < go->_components.size(); ++i) {
                Component& c = *go->_components[i];
                if (!c._destroyed) {
                    c.StopAllRoutines();
                    if (c._awoken) {
                        c.OnDestroy();
                    }
                    c._destroyed = true;
                }
            }
        }
    }
    // Unlink from the surviving parent, then delete children before parents.
    if (GameObject* root = handles.front().Get()) {
        root->_transform.DetachFromParent();
    }
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        if (GameObject* go = it->Get()) {
            // The children are deleted by now (A, B, C listed from the root down go as C, B, A),
            // so these pointers would dangle.
            go->_transform._children.clear();
            go->_transform._parent = nullptr;
            RemoveObject(*go);
        }
    }
}

// Fills the gap with the last object: removing index 1 of 5 moves the object at 4 to 1 and updates
// its index. The object is deleted last, when _objects is consistent again.
void Scene::RemoveObject(GameObject& object) {
    const size_t index = object._sceneIndex;
    assert(index < _objects.size() && _objects[index].get() == &object);
    std::unique_ptr<GameObject> doomed = std::move(_objects[index]);
    if (index + 1 != _objects.size()) {
        _objects[index] = std::move(_objects.back());
        _objects[index]->_sceneIndex = index;
    }
    _objects.pop_back();
    doomed.reset();
}

std::vector<std::unique_ptr<GameObject>> Scene::TakeForMove(GameObject& root, RoutineScheduler& holding) {
    assert(&root.scene() == this && root.transform().Parent() == nullptr && !Time::InFrame());
    std::vector<GameObject*> subtree{&root};
    for (size_t i = 0; i < subtree.size(); ++i) {
        for (Transform* child : subtree[i]->_transform.Children()) {
            subtree.push_back(&child->gameObject());
        }
    }
    for (GameObject* go : subtree) {
        for (const auto& owned : go->_components) {
            Component& c = *owned;
            if (c._live) {
                c._live = false;
                RemoveLive(c);
                c.OnDisable();
            }
            c._startQueued = false; // queued again by the next scene
            // The predicate does the move itself; handles the scheduler refuses, such as stale
            // ones, are dropped from the component.
            std::erase_if(c._routines, [&](const RoutineHandle& h) { return !_routines.MoveTo(h, holding); });
        }
    }
    std::vector<std::unique_ptr<GameObject>> taken;
    // A separate loop, so every OnDisable runs while the whole subtree is still in the scene. The
    // index is read per object because filling an earlier gap may have moved it.
    for (GameObject* go : subtree) {
        const size_t index = go->_sceneIndex;
        assert(index < _objects.size() && _objects[index].get() == go);
        taken.push_back(std::move(_objects[index]));
        if (index + 1 != _objects.size()) {
            _objects[index] = std::move(_objects.back());
            _objects[index]->_sceneIndex = index;
        }
        _objects.pop_back();
    }
    return taken;
}

void Scene::AdoptMoved(std::vector<std::unique_ptr<GameObject>> objects, RoutineScheduler& holding) {
    ConstructionScope scope(*this);
    for (auto& owned : objects) {
        GameObject& go = *owned;
        go._scene = this;
        go._sceneIndex = _objects.size();
        go._creationSerial = _nextSerial++;
        for (const auto& c : go._components) {
            std::erase_if(c->_routines,
                          [&](const RoutineHandle& h) { return !holding.MoveTo(h, _routines); });
        }
        _objects.push_back(std::move(owned));
        // Puts the object through FinishConstruction like a new one, which settles its active flag
        // and syncs its components. `go` stays valid because moving the unique_ptr does not move
        // the object.
        _constructed.emplace_back(go);
    }
}

void Scene::DestroyAllNow() {
    _tearingDown = true;
    ProcessDestroyQueue();
    // Repeats until the list is empty, so objects created by destruction callbacks are destroyed
    // too.
    while (!_objects.empty()) {
        // Destroy a root (the last one, so the remaining order is untouched).
        GameObject* root = nullptr;
        for (auto it = _objects.rbegin(); it != _objects.rend(); ++it) {
            if ((*it)->_transform.Parent() == nullptr) {
                root = it->get();
                break;
            }
        }
        assert(root != nullptr);
        DestroyNow(*root);
        ProcessDestroyQueue();
    }
    _tearingDown = false;
}

} // namespace engine
