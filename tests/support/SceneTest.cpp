/*
 * Gives each test a reset engine, its own data folder and one scene that it advances by hand.
 * SetUp resets the engine before building anything on it. TearDown drops the scene before the
 * second reset, and the folder and log capture only after it.
 */
#include "support/SceneTest.h"

#include "engine/DataFolder.h"
#include "engine/EngineState.h"

#include <atomic>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running side by side, the counter separates folders
    // within one.
    _path = std::filesystem::temp_directory_path() /
            ("beadloom_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

void SceneTest::SetUp() {
    engine::EngineState::Reset();
    engine::Random::InitState(1234);
    log = std::make_unique<engine::LogCapture>();
    dataDir = std::make_unique<TempDir>();
    engine::DataFolder::SetOverride(dataDir->Path());
    scene = std::make_unique<engine::Scene>("Test");
}

void SceneTest::TearDown() {
    scene.reset();
    engine::EngineState::Reset();
    dataDir.reset();
    log.reset();
}

void SceneTest::Step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) {
        scene->RunFrame(dt);
    }
}

void SceneTest::StepSeconds(double seconds, double dt) {
    // The tiny margin keeps rounding in the summed frame times from adding an extra frame.
    const double end = engine::Time::TimeSinceStart() + seconds - 1e-9;
    while (engine::Time::TimeSinceStart() < end) {
        scene->RunFrame(dt);
    }
}

} // namespace testing_support
