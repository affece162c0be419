/*
 * Raises a notice and reads what its callbacks left in a log string or a counter. The callbacks
 * capture those locals by reference, so a notice and its locals share one scope. The owner case
 * needs a running world, because there a subscription ends with the object it is tied to.
 */
#include "engine/spline/Notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RuntimeTest.h"

namespace {

using engine::Notice;

TEST(Notice, CallsInOrderAndOnceSubscriptionsOnlyOnce) {
    Notice n;
    std::string log;
    n.Subscribe([&] { log += "a"; });
    Notice::Id once = n.SubscribeOnce([&] { log += "o"; });
    n.Subscribe([&] { log += "b"; });
    // The first raise writes "aob" and the second "ab", which pins both the order and the removal
    // of the one-shot.
    n.Raise();
    n.Raise();
    EXPECT_EQ(log, "aobab");
    EXPECT_FALSE(n.IsSubscribed(once));
    EXPECT_EQ(n.Count(), 2);
}

TEST(Notice, ChangesDuringARaiseFollowTheRules) {
    Notice n;
    std::string log;
    // Declared ahead of the callback that captures it, since the real id exists only once the
    // second Subscribe returns.
    Notice::Id later = 0;
    n.Subscribe([&] {
        log += "a";
        n.Unsubscribe(later);                // not called, even in this raise
        n.Subscribe([&] { log += "new"; });  // waits for the next raise
    });
    later = n.Subscribe([&] { log += "later"; });
    n.Raise();
    EXPECT_EQ(log, "a");
    log.clear();
    n.Raise();
    EXPECT_EQ(log, "anew");
}

TEST(Notice, UnsubscribeAndClear) {
    Notice n;
    int calls = 0;
    Notice::Id id = n.Subscribe([&] { ++calls; });
    EXPECT_TRUE(n.Unsubscribe(id));
    EXPECT_FALSE(n.Unsubscribe(id));
    EXPECT_FALSE(n.IsSubscribed(0));
    n.Subscribe([&] { ++calls; });
    n.Clear();
    n.Raise();
    EXPECT_EQ(calls, 0);
}

class NoticeOwnerTest : public test::RuntimeTest {};

TEST_F(NoticeOwnerTest, DropsCallbacksOfADestroyedOwner) {
    Notice n;
    int calls = 0;
    engine::GameObject& owner = Make("listener");
    n.Subscribe([&] { ++calls; }, &owner);
    n.Raise();
    World().Destroy(owner);
    n.Raise();  // asked to be destroyed, not gone yet: already no calls
    Frames(1);
    n.Raise();
    EXPECT_EQ(calls, 1);
    // The entry itself is gone, not merely skipped by the raise.
    EXPECT_EQ(n.Count(), 0);
}

}  // namespace
