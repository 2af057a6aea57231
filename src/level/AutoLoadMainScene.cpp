/*
 * Starts a routine that waits out the delay and only then looks up the scene manager, which loads
 * the scene; without a manager it logs an error.
 */
#include "level/AutoLoadMainScene.h"

#include "engine/Debug.h"
#include "engine/SceneManager.h"

namespace beadloom {

void AutoLoadMainScene::Start() {
    StartRoutine(LoadAfterDelay());
}

engine::Routine AutoLoadMainScene::LoadAfterDelay() {
    co_await engine::Seconds{kDelaySeconds};
    if (engine::SceneManager* manager = engine::SceneManager::Instance()) {
        manager->LoadScene(sceneName);
    } else {
        engine::Debug::LogError("AutoLoadMainScene: no scene manager to load \"{}\"", sceneName);
    }
}

} // namespace beadloom
