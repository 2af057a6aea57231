#pragma once

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace testing_support {

// A fresh temporary folder, removed at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// A headless scene with the fixed clock (1/60 s frames), a seeded random source, a log capture,
// a fresh data folder (the DataFolder override) and the engine's shared state reset before and
// after each test (engine::EngineState). Engine tests derive from it; tests of the game's
// libraries derive from GameTest, which resets the game's shared state too.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames of `dt` seconds.
    void Step(int frames = 1, double dt = 1.0 / 60.0);
    // Runs frames of `dt` until `seconds` of game time have passed.
    void StepSeconds(double seconds, double dt = 1.0 / 60.0);

    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::LogCapture> log;
    std::unique_ptr<TempDir> dataDir;
};

} // namespace testing_support
