#pragma once

#include "engine/SceneManager.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Scene;
} // namespace engine

// CPU time used by the calling thread, in milliseconds.
double ThreadCpuMs();

// The real game rendered offscreen for a benchmark, from a fresh data folder. The constructor
// quiets the log, makes `<temp>/<name>_<pid>` the game's data folder and points the resources at
// the shipped assets, so a bench can write the save files it starts from before Open. The scenes
// go before the renderer and the window, and the data folder is removed at destruction.
class OffscreenGame {
public:
    explicit OffscreenGame(const std::string& name);
    ~OffscreenGame();
    OffscreenGame(const OffscreenGame&) = delete;
    OffscreenGame& operator=(const OffscreenGame&) = delete;

    const std::filesystem::path& DataFolder() const { return _data; }

    // Opens the offscreen window (its default size) and its GL renderer and sizes the screen to
    // it; false, with the reason printed, when either cannot be had.
    bool Open();
    // Registers the game's scenes and loads the start-up scene, then runs frames until the main
    // scene is current and `found` has returned true on it (asked once a frame until it does),
    // and at least `settle` frames have run, `limit` frames at the most. Returns whether `found`
    // returned true.
    bool StartMainScene(int settle, int limit, const std::function<bool(engine::Scene&)>& found);
    // Runs a frame of 1/60 s and swaps; returns the frame's CPU time on this thread in
    // milliseconds, the swap left out.
    double Frame();

    engine::SceneManager& Manager() { return *_manager; }
    engine::GlRenderer& Renderer() { return *_renderer; }

private:
    std::filesystem::path _data;
    std::unique_ptr<engine::Window> _window;
    std::unique_ptr<engine::GlRenderer> _renderer;
    std::unique_ptr<engine::SceneManager> _manager;
};
