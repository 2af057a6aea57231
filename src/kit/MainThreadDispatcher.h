#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

#include <cstddef>
#include <functional>

namespace engine {
class Scene;
}

namespace Quillon {

// Moves work onto the main thread. Any thread may queue actions (the queue is guarded by a lock);
// every frame the dispatcher runs them, in queue order, until the queue is empty, including
// actions queued while it drains (by the actions themselves or by other threads). An action that
// throws is logged as an exception and the drain goes on.
//
// The component lives on the host object "QuillonMainThreadDispatcher", created on first use in
// the given scene and kept across scene loads. The queue itself is the kit's, so actions queued
// before the host exists, or from threads that cannot create it, wait for it. The host also runs
// the kit's routines and delayed calls (game time, on the main thread).
class MainThreadDispatcher final : public engine::Component {
public:
    static constexpr const char* kHostName = "QuillonMainThreadDispatcher";
    using Action = std::function<void()>;

    // The dispatcher, its host created in `scene` (and kept across loads) when there is none.
    // Main thread.
    static MainThreadDispatcher& Instance(engine::Scene& scene);
    // The dispatcher if its host exists, else null. Main thread.
    static MainThreadDispatcher* Existing() { return _instance; }

    // Thread-safe.
    static void Enqueue(Action action);
    // Queues an action that starts the routine on the dispatcher's host. Thread-safe.
    static void Enqueue(engine::Routine routine);
    static size_t PendingCount();

    // Calls `fn` on the main thread after `delaySeconds` of game time, through the host; an empty
    // handle (and an error) when there is no host. Main thread.
    static engine::RoutineHandle Invoke(std::function<void()> fn, double delaySeconds);
    static engine::RoutineHandle StartKitRoutine(engine::Routine routine);
    static void Cancel(engine::RoutineHandle handle);

    // Runs the queue until it is empty; returns how many actions ran. Called every frame.
    static size_t Drain();

    // Empties the queue (tests). The host, if any, belongs to its scene.
    static void ResetForTests();

protected:
    void Update() override { Drain(); }
    void OnDestroy() override;

private:
    static inline MainThreadDispatcher* _instance = nullptr;
};

} // namespace Quillon
