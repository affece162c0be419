// Counts heap allocations made through operator new on this thread while a counter is alive. The
// test binary replaces the global operator new and delete (AllocationCounter.cpp) with ones that
// count and then use malloc and free, so every test runs on them.
#pragma once

#include <cstdint>

namespace test {

class AllocationCounter {
public:
    /// Starts counting on this thread; counters nest, each sees the allocations made in its life.
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /// Allocations since this counter started.
    std::uint64_t Count() const;

private:
    std::uint64_t m_start;
};

}  // namespace test
