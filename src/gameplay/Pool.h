#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Scene.h"

#include <deque>

namespace beadloom {

// A first-in first-out pool of pre-made objects (beads, particle bursts).
//
// When the pool wakes it makes `numberOfObjects` copies of `objectToPool` as root objects at the
// pool's own world position with no rotation, hands each copy's IPoolable component the pool and
// queues the copy. The copies are never destroyed during play and are not hidden while they
// wait: whoever takes one places it. The object that was returned most recently is handed out
// last.
class Pool : public engine::Component {
public:
    // Settings (set by the scene before the pool wakes).
    engine::Template objectToPool;
    int numberOfObjects = 600;

    // The oldest idle object, or null (with the log line "Empty queue") when none is left.
    virtual engine::GameObject* ReturnObjectFromPool();
    // Queues an object at the back.
    virtual void ReturnObjectToQueue(engine::GameObject& objectToQueue);

    size_t IdleCount() const { return objectQueue.size(); }

protected:
    void Awake() override;

    // Idle objects, oldest first.
    std::deque<engine::Handle<engine::GameObject>> objectQueue;
};

} // namespace beadloom
