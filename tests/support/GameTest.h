#pragma once

#include "support/SceneTest.h"

namespace testing_support {

// The game-level fixture: a SceneTest whose SetUp and TearDown also reset the shared state of
// every game library, so no test depends on the order tests run in.
//
// Each library offers one reset of its own process-wide state (statics, caches, handler lists):
// engine::EngineState::Reset (called by SceneTest), beadloom::CoreState::Reset and
// beadloom::LevelState::Reset. A library that gains shared state adds it to its own reset; a
// library that gets its first shared state adds a `<Lib>State` class beside its code (see
// core/CoreState), one call in ResetGameLibraries in GameTest.cpp, and links it to
// beadloom_gametest in tests/CMakeLists.txt.
class GameTest : public SceneTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Every library's reset, the engine's first. For fixtures that cannot derive from GameTest.
void ResetGameState();

} // namespace testing_support
