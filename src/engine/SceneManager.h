#pragma once

#include "engine/Handle.h"
#include "engine/Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Holds the current scene and switches scenes by name. A scene is built by a registered builder
// that creates its systems and objects. A load requested during a frame happens after that frame
// (the old scene is destroyed first, with OnDisable/OnDestroy delivered). Main thread only.
//
// Kept objects (DontDestroyOnLoad) survive a load: before the old scene is destroyed they leave
// it (their live components get OnDisable, releasing what they registered with its systems), and
// the new scene adopts them before its builder runs, so the builder can find them. Their
// components get OnEnable once the new scene is built, before any new object's Start; Awake and
// Start are not repeated, OnDestroy is not called, and their routines keep running under the
// same handles.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    using SceneLoadedHook = std::function<void(Scene&)>;
    using HookId = int;

    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void Register(const std::string& name, Builder builder);
    // Asks for a scene switch at the end of the current frame (or at the next RunFrame when
    // called outside a frame). Unknown names log an error and change nothing.
    void LoadScene(const std::string& name);
    // Runs one frame of the current scene, then performs a pending load.
    void RunFrame(double unscaledDeltaSeconds);

    Scene* Current() const { return _current.get(); }
    int LoadCount() const { return _loadCount; }

    // Keeps the root object `object` and its subtree across every later scene load, until it is
    // destroyed. A child object cannot be kept on its own: that logs a warning and does nothing.
    void DontDestroyOnLoad(GameObject& object);
    bool IsKept(const GameObject& object) const;

    // Hooks called after each scene load with the new scene, in subscription order (once the
    // scene is built and its objects awake). A hook may subscribe or unsubscribe hooks; changes
    // apply from the next load. Returns an id for UnsubscribeSceneLoaded (ids are never reused).
    HookId SubscribeSceneLoaded(SceneLoadedHook hook);
    // False when the id is unknown (already removed).
    bool UnsubscribeSceneLoaded(HookId id);
    size_t SceneLoadedHookCount() const { return _hooks.size(); }

    // The manager of the running game, for components that switch scenes (one per process).
    static SceneManager* Instance() { return _instance; }

private:
    void PerformPendingLoad();

    std::map<std::string, Builder> _builders;
    std::unique_ptr<Scene> _current;
    std::string _pending;
    int _loadCount = 0;
    std::vector<Handle<GameObject>> _kept;
    std::vector<std::pair<HookId, SceneLoadedHook>> _hooks;
    HookId _nextHookId = 1;
    static inline SceneManager* _instance = nullptr;
};

} // namespace engine
