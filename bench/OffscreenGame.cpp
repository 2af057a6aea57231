/*
 * Runs the real game in an offscreen window so that a bench can step it frame by frame and time
 * each step. The calls build on one another: the constructor sets the folders, Open makes the
 * window and the renderer, and StartMainScene hands both to the scenes as raw pointers. Frame
 * needs the scene manager that StartMainScene creates, so it cannot be called before it.
 */
#include "OffscreenGame.h"

#include "core/AppData.h"
#include "engine/DataFolder.h"
#include "engine/Debug.h"
#include "engine/PrefsStore.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "scene/GameScenes.h"
#include "scene/SceneServices.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>

// Time spent asleep or in other threads does not count. A reading of 2 s and 500,000 ns gives
// 2000.5 ms.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

OffscreenGame::OffscreenGame(const std::string& name)
    : _data(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    engine::Debug::SetQuiet(true);
    std::filesystem::create_directories(_data);
    engine::DataFolder::SetOverride(_data);
    engine::Resources::SetRoot(BEADLOOM_ASSETS_DIR);
}

OffscreenGame::~OffscreenGame() {
    // Reverse order of creation: the scenes were given pointers to the window and renderer, and
    // the renderer was built on the window's framebuffer.
    _manager.reset();
    _renderer.reset();
    _window.reset();
    std::error_code ec;
    // With the error code a failed removal is ignored; a filesystem_error thrown out of a
    // destructor would end the program.
    std::filesystem::remove_all(_data, ec);
}

bool OffscreenGame::Open() {
    engine::WindowOptions options;
    options.offscreen = true;
    std::string why;
    _window = engine::Window::Create(options, &why);
    if (!_window) {
        std::fprintf(stderr, "no offscreen window: %s\n", why.c_str());
        return false;
    }
    _renderer = std::make_unique<engine::GlRenderer>(_window->Framebuffer());
    if (!_renderer->IsReady()) {
        std::fprintf(stderr, "no renderer\n");
        return false;
    }
    engine::Screen::SetWindowSize(_window->DrawableWidth(), _window->DrawableHeight());
    return true;
}

bool OffscreenGame::StartMainScene(int settle, int limit, const std::function<bool(engine::Scene&)>& found) {
    // A returning player: the consent was given at the first start, so no privacy panel covers
    // the screens being measured.
    engine::PrefsStore::Main().SetString(beadloom::AppData::GDPRAccepted, "true");
    beadloom::SceneServices services;
    services.window = _window.get();
    services.renderer = _renderer.get();
    _manager = std::make_unique<engine::SceneManager>();
    beadloom::RegisterGameScenes(*_manager, services);
    _manager->LoadScene(beadloom::kStartupSceneName);
    bool done = false;
    // With settle 120 and limit 600, a `found` that succeeds on frame 30 still lets 120 frames
    // run, while one that never succeeds stops the loop at 600.
    for (int f = 0; f < limit && (!done || f < settle); ++f) {
        Frame();
        engine::Scene* current = _manager->Current();
        if (!done && current != nullptr && current->Name() == beadloom::kMainSceneName) {
            done = found(*current);
        }
    }
    return done;
}

double OffscreenGame::Frame() {
    const double t0 = ThreadCpuMs();
    _manager->RunFrame(1.0 / 60.0);
    const double ms = ThreadCpuMs() - t0;
    _window->SwapBuffers();
    return ms;
}
