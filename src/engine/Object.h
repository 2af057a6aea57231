#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Base of everything that lives in a scene (game objects and components). Each object owns a
// slot in a process-wide registry; the slot's generation changes when the object is destroyed,
// which is what lets a Handle tell a live object from a dangling one. Main thread only.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t Slot() const { return _slot; }
    uint32_t Generation() const { return _generation; }

    // True while `slot` still holds the object that had `generation`.
    static bool IsCurrent(uint32_t slot, uint32_t generation);
    // Number of objects alive now (diagnostics and leak tests).
    static size_t LiveCount();

private:
    uint32_t _slot;
    uint32_t _generation;
};

} // namespace engine
