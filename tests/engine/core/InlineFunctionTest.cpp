#include "engine/core/InlineFunction.h"

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

namespace {

using Fn = engine::InlineFunction<int(int), 32>;

// Counts the live copies of a capture, so a test sees every construction and destruction of it.
struct Tally {
    int* alive;
    explicit Tally(int* counter) : alive(counter) { ++*alive; }
    Tally(const Tally& other) : alive(other.alive) { ++*alive; }
    Tally(Tally&& other) noexcept : alive(other.alive) { ++*alive; }
    Tally& operator=(const Tally&) = delete;
    ~Tally() { --*alive; }
};

TEST(InlineFunction, HoldsAndCallsWithoutAllocating) {
    const int base = 40;
    test::AllocationCounter counter;
    Fn add = [base](int x) { return base + x; };
    Fn counting = [n = 0](int x) mutable { return n += x; };  // its state lives on between calls
    ASSERT_TRUE(add);
    EXPECT_EQ(add(2), 42);
    EXPECT_EQ(counting(1), 1);
    EXPECT_EQ(counting(2), 3);
    EXPECT_EQ(counter.Count(), 0u);
}

TEST(InlineFunction, EmptyForNothingANullPointerAndAnEmptyStdFunction) {
    int (*none)(int) = nullptr;
    const Fn cases[] = {Fn(), Fn(nullptr), Fn(none), Fn(std::function<int(int)>())};
    for (const Fn& f : cases)
        EXPECT_FALSE(f);
    Fn plain = +[](int x) { return x * 2; };
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain(4), 8);
}

TEST(InlineFunction, MovesCarryTheCaptureAndLeaveTheSourceEmpty) {
    // A move-only capture: the callable can never be copied, only moved.
    Fn a = [p = std::make_unique<int>(5)](int x) { return *p + x; };
    Fn b = std::move(a);
    EXPECT_FALSE(a);  // a moved-from one reads as empty
    ASSERT_TRUE(b);
    EXPECT_EQ(b(1), 6);
    Fn c;
    c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(c(2), 7);
}

TEST(InlineFunction, EveryCaptureIsDestroyedExactlyOnce) {
    int alive = 0;
    {
        Fn a = [t = Tally(&alive)](int) { return *t.alive; };
        EXPECT_EQ(alive, 1);
        Fn b = std::move(a);  // the moved-from capture is destroyed with the move
        EXPECT_EQ(alive, 1);
        Fn c = [t = Tally(&alive)](int) { return 0; };
        EXPECT_EQ(alive, 2);
        c = std::move(b);  // what c held goes first
        EXPECT_EQ(alive, 1);
        c = nullptr;
        EXPECT_EQ(alive, 0);
        c = [t = Tally(&alive)](int) { return 0; };
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);  // the last one went with its holder
}

// A callable larger than the storage is refused when the program is compiled, by a static_assert that
// names the limit; this would not build:
//     std::array<char, 64> big{};
//     Fn f = [big](int) { return big[0]; };  // "the callable is larger than its storage (Bytes)"
// Fits states the same rule where it can be asked.
TEST(InlineFunction, TooBigACaptureIsACompileTimeRule) {
    auto small = [p = static_cast<int*>(nullptr)](int) { return *p; };
    auto big = [b = std::array<char, 64>{}](int) { return b[0]; };
    static_assert(Fn::Fits<decltype(small)>);
    static_assert(!Fn::Fits<decltype(big)>);
    EXPECT_EQ(Fn::kCapacity, 32u);
}

}  // namespace
