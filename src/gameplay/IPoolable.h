#pragma once

namespace beadloom {

class Pool;

// What a pooled object's component does for its pool. The pool finds this interface on the root
// of each copy it makes (the component also derives from engine::Component).
class IPoolable {
public:
    virtual ~IPoolable() = default;

    // Called once, right after the pool has made the copy: remember the pool and record the
    // state to restore on every return.
    virtual void SetPoolable(Pool& pool) = 0;
    // Called by whoever takes the object out of the pool, before using it.
    virtual void SetForPoolUse() = 0;
    // Puts the object back at the end of its pool's queue.
    virtual void ReturnToPool() = 0;
};

} // namespace beadloom
