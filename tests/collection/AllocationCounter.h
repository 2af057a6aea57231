#pragma once

#include <cstddef>

namespace collection_test {

// Counts the allocations of operator new while a scope of this type lives (the test executable
// replaces the global operator new): their total and the largest one.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    size_t Total() const;
    size_t Largest() const;
};

} // namespace collection_test
