#include "support/GameTest.h"

#include "core/CoreState.h"
#include "economy/EconomyState.h"
#include "engine/EngineState.h"
#include "kit/KitState.h"
#include "level/LevelState.h"

namespace testing_support {
namespace {

// The one list of the game libraries' resets, in dependency order; a library with shared state
// of its own adds its line here.
void ResetGameLibraries() {
    Quillon::KitState::Reset();
    beadloom::CoreState::Reset();
    beadloom::LevelState::Reset();
    beadloom::EconomyState::Reset();
}

} // namespace

void ResetGameState() {
    engine::EngineState::Reset();
    ResetGameLibraries();
}

void GameTest::SetUp() {
    SceneTest::SetUp();
    ResetGameLibraries();
}

void GameTest::TearDown() {
    // The scene goes first: its components unsubscribe from the hub as they are disabled.
    scene.reset();
    ResetGameLibraries();
    SceneTest::TearDown();
}

} // namespace testing_support
