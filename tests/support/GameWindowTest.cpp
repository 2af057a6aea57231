/*
 * Brings up an X server, a window on it and a GL renderer for that window, then runs the game on
 * top of them. StartInWindow hands the game's scenes plain pointers to the window and renderer, so
 * the driver and manager have to go before either is closed. StopGame and TearDown keep to that
 * order.
 */
#include "support/GameWindowTest.h"

#include "core/AppData.h"
#include "engine/PrefsStore.h"
#include "engine/Screen.h"
#include "scene/GameScenes.h"

#include <cstdlib>
#include <string>

namespace testing_support {

void GameWindowTest::SetUp() {
    RealGameTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so this one has to stop
    // by itself.
    if (HasFatalFailure()) {
        return;
    }
    if (!OnPath("Xvfb") || !OnPath("xdotool")) {
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    }
    x = std::make_unique<XServer>();
    ASSERT_TRUE(x->Ready()) << "Xvfb did not start";
    // DISPLAY must name the new server before Window::Create connects to one.
    setenv("DISPLAY", x->Display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");

    _title = std::string("Beadloom ") + ::testing::UnitTest::GetInstance()->current_test_suite()->name();
    engine::WindowOptions options;
    options.title = _title;
    options.resizable = false;
    std::string why;
    window = engine::Window::Create(options, &why);
    ASSERT_NE(window, nullptr) << why;
    renderer = std::make_unique<engine::GlRenderer>(window->Framebuffer());
    ASSERT_TRUE(renderer->IsReady());
    engine::Screen::SetWindowSize(window->DrawableWidth(), window->DrawableHeight());
}

void GameWindowTest::TearDown() {
    StopGame();
    RealGameTest::TearDown();
    renderer.reset();
    window.reset();
    x.reset();
}

void GameWindowTest::AcceptConsent() {
    engine::PrefsStore::Main().SetString(beadloom::AppData::GDPRAccepted, "true");
}

void GameWindowTest::StartInWindow(const std::function<void(engine::SceneManager&)>& beforeLoad) {
    // The old game must end first: the assignment below would build the new manager before
    // destroying the old one.
    StopGame();
    beadloom::SceneServices services;
    services.headless = false;
    services.window = window.get();
    services.renderer = renderer.get();
    manager = std::make_unique<engine::SceneManager>();
    beadloom::RegisterGameScenes(*manager, services);
    if (beforeLoad) {
        beforeLoad(*manager);
    }
    manager->LoadScene(beadloom::kStartupSceneName);
    drive = std::make_unique<XWindowDriver>(*x, *window, *manager, _title);
}

void GameWindowTest::StopGame() {
    drive.reset();
    manager.reset();
}

} // namespace testing_support
