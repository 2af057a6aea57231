#pragma once

#include "engine/Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

// Holds the current scene and switches scenes by name. A scene is built by a registered builder
// that creates its systems and objects. A load requested during a frame happens after that frame
// (the old scene is destroyed first, with OnDisable/OnDestroy delivered). Main thread only.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void Register(const std::string& name, Builder builder);
    // Asks for a scene switch at the end of the current frame (or at the next RunFrame when
    // called outside a frame). Unknown names log an error and change nothing.
    void LoadScene(const std::string& name);
    // Runs one frame of the current scene, then performs a pending load. Returns the number of
    // scene loads done so far.
    void RunFrame(double unscaledDeltaSeconds);

    Scene* Current() const { return _current.get(); }
    int LoadCount() const { return _loadCount; }
    // Called after each scene load, with the new scene (the runner uses it to count and report).
    std::function<void(Scene&)> onSceneLoaded;

    // The manager of the running game, for components that switch scenes (one per process).
    static SceneManager* Instance() { return _instance; }

private:
    void PerformPendingLoad();

    std::map<std::string, Builder> _builders;
    std::unique_ptr<Scene> _current;
    std::string _pending;
    int _loadCount = 0;
    static inline SceneManager* _instance = nullptr;
};

} // namespace engine
