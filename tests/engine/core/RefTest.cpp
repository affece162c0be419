/*
 * Pins down what a Ref reads as while its target lives, after the target is marked for
 * destruction, and once the frame has ended. Destroy only marks: Get still returns the pointer but
 * IsLive turns false, and after the next frame Get gives null. Copies, and refs to a base type,
 * must follow the same target through these stages.
 */
#include <gtest/gtest.h>

#include "HookRecorder.h"
#include "support/RuntimeTest.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Ref;
using test::HookRecorder;

class RefTest : public test::RuntimeTest {};

TEST_F(RefTest, ReadsAsNoneOnceItsObjectIsDestroyedAndSoDoItsCopies) {
    GameObject& a = Make("a");
    HookRecorder& c = a.AddComponent<HookRecorder>();
    Ref<GameObject> object = a;
    Ref<HookRecorder> component = c;
    Ref<GameObject> objectCopy = object;
    Ref<Component> componentAsBase = component;

    World().Destroy(a);
    // Until the end of the frame the target is still there, but no longer live.
    EXPECT_EQ(object.Get(), &a);
    EXPECT_FALSE(object.IsLive());
    // Destroying the object ends its components' liveness in the same call.
    EXPECT_FALSE(component.IsLive());
    Frames(1);

    for (const Ref<GameObject>& r : {object, objectCopy}) {
        EXPECT_EQ(r.Get(), nullptr);
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.IsLive());
    }
    EXPECT_EQ(component.Get(), nullptr);
    EXPECT_EQ(componentAsBase.Get(), nullptr);
    // Copying a ref whose target is gone must yield another empty one, not revive the old pointer.
    Ref<HookRecorder> copiedAfterwards = component;
    EXPECT_EQ(copiedAfterwards, nullptr);
}

TEST_F(RefTest, AComponentRefReadsAsNoneWhenOnlyTheComponentIsDestroyed) {
    GameObject& a = Make("a");
    Ref<HookRecorder> component = a.AddComponent<HookRecorder>();
    Ref<GameObject> object = a;
    World().Destroy(*component);
    Frames(1);
    EXPECT_EQ(component, nullptr);
    // Destruction goes downwards only: the owner outlives its component.
    EXPECT_EQ(object, &a);
    EXPECT_TRUE(object.IsLive());
}

TEST_F(RefTest, ComparesByTarget) {
    GameObject& a = Make("a");
    GameObject& b = Make("b");
    HookRecorder& c = a.AddComponent<HookRecorder>();

    EXPECT_TRUE(Ref<GameObject>(a) == Ref<GameObject>(&a));
    EXPECT_FALSE(Ref<GameObject>(a) == Ref<GameObject>(b));
    EXPECT_TRUE(Ref<GameObject>(a) != Ref<GameObject>(b));
    EXPECT_TRUE(Ref<GameObject>(a) == &a);
    // Refs of different static types compare equal when they lead to the same component.
    EXPECT_TRUE(Ref<Component>(c) == Ref<HookRecorder>(c));
    EXPECT_TRUE(Ref<GameObject>() == nullptr);
    EXPECT_TRUE(Ref<GameObject>(nullptr) == Ref<GameObject>());

    Ref<GameObject> toA = a;
    Ref<GameObject> toB = b;
    // Reset with a pointer retargets the ref; without one it empties it.
    toA.Reset(&b);
    EXPECT_EQ(toA, toB);
    toA.Reset();
    EXPECT_EQ(toA, nullptr);

    // Refs to two things that are both gone are equal: both read as none.
    Ref<GameObject> toOther = Make("other");
    World().Destroy(b);
    World().Destroy(*toOther);
    Frames(1);
    EXPECT_TRUE(toB == toOther);
}

}  // namespace
