/*
 * Pins down when two listeners count as equal and what calling one does, since removing a listener
 * from a list depends on finding an equal one. Methods compare by receiver and method, plain
 * functions by address, and lambdas only with copies of the same wrapped object. The last test
 * needs a runtime, because it destroys a component while a listener still refers to it.
 */
#include "game/app/ED_Void.h"

#include <gtest/gtest.h>

#include "support/RuntimeTest.h"

namespace {

struct Base {
    virtual ~Base() = default;
    virtual void Hit() { ++hits; }
    int hits = 0;
};
struct Derived : Base {
    // Adds 10 where the base adds 1, so the total tells which of the two ran.
    void Hit() override { hits += 10; }
};

struct Counter {
    int a = 0;
    int b = 0;
    void A() { ++a; }
    void B() { ++b; }
    // Const, with a mutable counter, to cover the binding of const methods.
    void Peek() const { ++peeks; }
    mutable int peeks = 0;
};

int g_calls = 0;
void Free1() {
    ++g_calls;
}
void Free2() {
    g_calls += 10;
}

class CountingView : public engine::Component {
public:
    void Refresh() { ++refreshes; }
    // Static, so that it can still be read once the view itself is gone.
    static inline int refreshes = 0;
};

TEST(ED_Void, MethodListenersAreEqualForTheSameMethodAndReceiver) {
    Counter x, y;
    EXPECT_EQ(ED_Void::Of(&x, &Counter::A), ED_Void::Of(&x, &Counter::A));
    EXPECT_FALSE(ED_Void::Of(&x, &Counter::A) == ED_Void::Of(&y, &Counter::A));
    EXPECT_FALSE(ED_Void::Of(&x, &Counter::A) == ED_Void::Of(&x, &Counter::B));
    EXPECT_EQ(ED_Void::Of(&x, &Counter::Peek), ED_Void::Of(&x, &Counter::Peek));

    ED_Void::Of(&x, &Counter::B)();
    ED_Void::Of(&x, &Counter::Peek)();
    EXPECT_EQ(x.a, 0);
    EXPECT_EQ(x.b, 1);
    EXPECT_EQ(x.peeks, 1);
}

TEST(ED_Void, BaseClassMethodsCallTheOverrideAndCompareByReceiver) {
    Derived d;
    Base& asBase = d;
    const ED_Void viaDerived = ED_Void::Of(&d, &Base::Hit);
    // The same object and method are reached through a Derived pointer and a Base pointer, and the
    // pointer's type must not affect equality.
    EXPECT_EQ(viaDerived, ED_Void::Of(&asBase, &Base::Hit));
    viaDerived();
    // 10, not 1: the call stays virtual although Base::Hit was bound.
    EXPECT_EQ(d.hits, 10);
}

TEST(ED_Void, FunctionsCompareByAddressAndLambdasOnlyWithTheirCopies) {
    EXPECT_EQ(ED_Void(&Free1), ED_Void(Free1));
    EXPECT_FALSE(ED_Void(&Free1) == ED_Void(&Free2));

    int calls = 0;
    auto body = [&calls] { ++calls; };
    ED_Void made(body);
    ED_Void copy = made;
    EXPECT_EQ(made, copy);
    // Wrapping the same lambda again gives a different listener, so whoever wants to remove a
    // lambda later has to keep the first wrapper or a copy of it.
    EXPECT_FALSE(made == ED_Void(body));
    // A lambda without captures is still not the same as another made from it.
    auto plain = [] {};
    EXPECT_FALSE(ED_Void(plain) == ED_Void(plain));
    copy();
    EXPECT_EQ(calls, 1);

    Counter x;
    EXPECT_FALSE(ED_Void(&Free1) == ED_Void::Of(&x, &Counter::A));
    EXPECT_FALSE(made == ED_Void::Of(&x, &Counter::A));
}

TEST(ED_Void, EmptyCallsNothingAndEqualsOnlyEmpty) {
    ED_Void empty;
    EXPECT_FALSE(empty);
    empty();
    EXPECT_EQ(empty, ED_Void(nullptr));
    // A null receiver yields an empty listener, which can be called without effect.
    EXPECT_EQ(empty, ED_Void::Of(static_cast<Counter*>(nullptr), &Counter::A));
    EXPECT_FALSE(empty == ED_Void(&Free1));
    EXPECT_FALSE(ED_Void(&Free1) == empty);
}

class ED_VoidReceivers : public test::RuntimeTest {};

TEST_F(ED_VoidReceivers, ListenerOfADestroyedComponentDoesNothing) {
    CountingView::refreshes = 0;
    engine::GameObject& object = Make("view");
    CountingView& view = object.AddComponent<CountingView>();
    const ED_Void listener = ED_Void::Of(&view, &CountingView::Refresh);
    listener();
    EXPECT_EQ(CountingView::refreshes, 1);

    World().Destroy(object);
    // Until the end of the frame the view still exists: a view removing its listener while it is
    // being destroyed finds it equal.
    EXPECT_EQ(listener, ED_Void::Of(&view, &CountingView::Refresh));
    // The destruction is completed at the end of this frame. From then on the view reference must
    // not be used, while the listener may still be called.
    Frames(1);
    listener();
    EXPECT_EQ(CountingView::refreshes, 1);
}

}  // namespace
