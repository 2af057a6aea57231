/*
 * Carries work from any thread to the main thread through one locked queue, which Drain empties
 * every frame. Delayed calls and routines do not pass through the queue: they run on the host
 * component and are dropped with an error when there is none.
 */
#include "kit/MainThreadDispatcher.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "kit/TidewellLogger.h"

#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace Quillon {

namespace {

std::mutex gMutex;
std::vector<MainThreadDispatcher::Action> gQueue;

} // namespace

// The scene matters only when the host has to be created; later calls return the existing one
// whatever scene is passed.
MainThreadDispatcher& MainThreadDispatcher::Instance(engine::Scene& scene) {
    if (_instance == nullptr) {
        engine::GameObject& host = scene.CreateGameObject(kHostName);
        _instance = &host.AddComponent<MainThreadDispatcher>();
        engine::SceneManager* manager = engine::SceneManager::Instance();
        // The host is kept across loads only if its scene is the manager's current one; in any
        // other scene it goes with that scene.
        if (manager != nullptr && manager->Current() == &scene) {
            manager->DontDestroyOnLoad(host);
        }
    }
    return *_instance;
}

void MainThreadDispatcher::Enqueue(Action action) {
    if (!action) {
        return;
    }
    std::lock_guard lock(gMutex);
    gQueue.push_back(std::move(action));
}

void MainThreadDispatcher::Enqueue(engine::Routine routine) {
    // std::function wants a copyable callable: the routine rides in shared ownership.
    auto held = std::make_shared<engine::Routine>(std::move(routine));
    // The routine is moved out when the action runs, so the action can start it only once.
    Enqueue([held]() { StartKitRoutine(std::move(*held)); });
}

size_t MainThreadDispatcher::PendingCount() {
    std::lock_guard lock(gMutex);
    return gQueue.size();
}

engine::RoutineHandle MainThreadDispatcher::Invoke(std::function<void()> fn, double delaySeconds) {
    if (_instance == nullptr) {
        TidewellLogger::Error("MainThreadDispatcher has no host: a delayed call is dropped");
        return {};
    }
    // Qualified, because the static Invoke of this class hides the inherited one.
    return _instance->Component::Invoke(std::move(fn), delaySeconds);
}

engine::RoutineHandle MainThreadDispatcher::StartKitRoutine(engine::Routine routine) {
    if (_instance == nullptr) {
        TidewellLogger::Error("MainThreadDispatcher has no host: a routine is dropped");
        return {};
    }
    return _instance->StartRoutine(std::move(routine));
}

void MainThreadDispatcher::Cancel(engine::RoutineHandle handle) {
    if (_instance != nullptr && handle) {
        _instance->StopRoutine(handle);
    }
}

size_t MainThreadDispatcher::Drain() {
    size_t ran = 0;
    std::vector<Action> batch;
    for (;;) {
        {
            std::lock_guard lock(gMutex);
            if (gQueue.empty()) {
                return ran;
            }
            // The batch is empty here, so the swap takes all queued actions and leaves an empty
            // queue. If A and B are queued and A adds C, the next pass runs C and the result is 3.
            // An action that always queues itself again would keep this loop from ending.
            batch.swap(gQueue);
        }
        // Run outside the lock so an action may queue more (they run in this drain).
        for (Action& action : batch) {
            try {
                action();
            } catch (const std::exception& e) {
                TidewellLogger::Error(e);
            } catch (...) {
                TidewellLogger::Error("An action of the main-thread dispatcher threw a non-exception");
            }
            // Actions that threw are counted as well.
            ++ran;
        }
        batch.clear();
    }
}

void MainThreadDispatcher::OnDestroy() {
    // Only the registered host clears the pointer; another instance being destroyed leaves it
    // alone.
    if (_instance == this) {
        _instance = nullptr;
    }
}

void MainThreadDispatcher::ResetForTests() {
    // Receives the actions so that they are destroyed after the lock is released; a captured
    // object's destructor may then queue without deadlock.
    std::vector<Action> old;
    {
        std::lock_guard lock(gMutex);
        old.swap(gQueue);
    }
}

} // namespace Quillon
