#pragma once

#include "engine/Object.h"

#include <cassert>
#include <type_traits>

namespace engine {

// A reference that may outlive its target. It holds the target's registry slot and generation;
// once the target is destroyed IsAlive() is false and Get() returns nullptr, instead of a
// pointer that dangles. Copyable, cheap (two words and a pointer).
template <typename T> class Handle {
public:
    Handle() = default;
    Handle(T* target) // NOLINT(google-explicit-constructor): a handle is a safer pointer
    {
        if (target != nullptr) {
            const Object* o = target;
            _ptr = target;
            _slot = o->Slot();
            _generation = o->Generation();
        }
    }
    Handle(T& target) : Handle(&target) {} // NOLINT(google-explicit-constructor)

    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(other.Get()) {} // NOLINT(google-explicit-constructor)

    bool IsAlive() const { return _ptr != nullptr && Object::IsCurrent(_slot, _generation); }
    T* Get() const { return IsAlive() ? _ptr : nullptr; }
    T* operator->() const {
        assert(IsAlive());
        return _ptr;
    }
    T& operator*() const {
        assert(IsAlive());
        return *_ptr;
    }
    explicit operator bool() const { return IsAlive(); }
    void Reset() { *this = Handle(); }

    // Identity comparison (two handles to the same object compare equal even after it died).
    friend bool operator==(const Handle& a, const Handle& b) {
        return a._ptr == b._ptr && a._slot == b._slot && a._generation == b._generation;
    }

private:
    T* _ptr = nullptr;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

} // namespace engine
