/*
 * Replaces the global operator new and delete so that a request made through new bumps a
 * per-thread tally before it reaches malloc or aligned_alloc. A counter notes the tally when built
 * and later subtracts, so overlapping counters never disturb one another. Both kinds of block can
 * go back through free, which is why the deletes ignore size and alignment.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

// Deletes leave this alone, so Count() gives requests made, not blocks still live. Read a counter
// on the thread that built it; elsewhere the subtraction mixes two threads' tallies.
thread_local std::uint64_t t_allocations = 0;
void* Allocate(std::size_t size) {
    ++t_allocations;
    // malloc(0) may return null, which OrThrow would take for running out of memory.
    if (size == 0) size = 1;
    return std::malloc(size);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    ++t_allocations;
    const auto alignment = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    // Size 40 at alignment 32 becomes (40 + 31) / 32 * 32 = 64; size 0 rounds to 0, so one full
    // alignment unit is requested.
    return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}

void* OrThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

namespace test {

AllocationCounter::AllocationCounter() : m_start(t_allocations) {}
AllocationCounter::~AllocationCounter() = default;

std::uint64_t AllocationCounter::Count() const {
    return t_allocations - m_start;
}

}  // namespace test

void* operator new(std::size_t size) {
    return OrThrow(Allocate(size));
}
void* operator new[](std::size_t size) {
    return OrThrow(Allocate(size));
}
// The nothrow forms skip OrThrow and hand null to the caller, since an exception leaving a
// noexcept function would terminate the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return OrThrow(AllocateAligned(size, align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return OrThrow(AllocateAligned(size, align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
