/*
 * Replaces the global operator new and delete with malloc and free, and records sizes while
 * counting is on. The counters are global, so allocations of all threads count, and scopes must
 * not overlap: a new one resets them.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gCounting{false};
std::atomic<size_t> gTotal{0};
std::atomic<size_t> gLargest{0};
} // namespace

void* operator new(size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) {
        gTotal += size;
        size_t largest = gLargest.load();
        // A failed exchange reloads `largest`, so the loop ends once another thread has stored a
        // bigger size.
        while (size > largest && !gLargest.compare_exchange_weak(largest, size)) {
        }
    }
    // malloc(0) may return null, which would look like a failure here.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace collection_test {

AllocationCounter::AllocationCounter() {
    gTotal = 0;
    gLargest = 0;
    gCounting = true;
}

AllocationCounter::~AllocationCounter() {
    gCounting = false;
}

size_t AllocationCounter::Total() const {
    return gTotal.load();
}

size_t AllocationCounter::Largest() const {
    return gLargest.load();
}

} // namespace collection_test
