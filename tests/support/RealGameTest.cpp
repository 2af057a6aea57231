#include "support/RealGameTest.h"

#include "core/GameData.h"
#include "engine/PrefsStore.h"
#include "scene/GameScenes.h"

namespace testing_support {

void RealGameTest::SetUp() {
    GameTest::SetUp();
    scene.reset();
    ASSERT_TRUE(engine::PrefsStore::Main().Open(dataDir->Path() / "prefs.sqlite3"));
}

void RealGameTest::TearDown() {
    manager.reset();
    GameTest::TearDown();
}

beadloom::SceneServices RealGameTest::Headless(bool autoplay) {
    beadloom::SceneServices services;
    services.headless = true;
    services.autoplay = autoplay;
    return services;
}

void RealGameTest::StartGame(const beadloom::SceneServices& services) {
    manager = std::make_unique<engine::SceneManager>();
    beadloom::RegisterGameScenes(*manager, services);
    manager->LoadScene(beadloom::kStartupSceneName);
}

bool RealGameTest::InMainScene() const {
    return manager->Current() != nullptr && manager->Current()->Name() == beadloom::kMainSceneName;
}

engine::Scene& RealGameTest::RunUntilMainSceneReady(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        manager->RunFrame(1.0 / 60.0);
        if (InMainScene() && !(beadloom::GameData::currentColorSelected == engine::Color::Clear())) {
            break;
        }
    }
    EXPECT_EQ(manager->Current()->Name(), beadloom::kMainSceneName);
    return *manager->Current();
}

} // namespace testing_support
