/*
 * Restores the engine's global services one after another, without conditions, to fixed starting
 * values such as a 720 by 1280 screen, a default-constructed random source and no default font.
 */
#include "engine/EngineState.h"

#include "engine/Application.h"
#include "engine/DataFolder.h"
#include "engine/Debug.h"
#include "engine/PrefsStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/WallClock.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Network.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/AssetCache.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"

namespace engine {

void EngineState::Reset() {
    Time::ResetForTests();
    WallClock::ResetForTests();
    Application::ResetForTests();
    Input::ResetForTests();
    Screen::SetSize(720, 1280);
    Random::Shared() = Random();
    Debug::ResetCounters();
    // A test that silenced the console would otherwise silence the tests after it as well.
    Debug::SetQuiet(false);
    Resources::SetRoot(BEADLOOM_ASSETS_DIR);
    DataFolder::ResetForTests(); // releases the folder lock and clears the override
    PrefsStore::Main().Close();
    Physics::ResetLayerCollisions();
    AssetCache::Clear();
    Text::SetDefaultFont(nullptr);
    TweenManager::ResetForTests();
    UrlOpener::ResetForTests();
    Network::ResetForTests();
}

} // namespace engine
