/*
 * Pins down which listeners a UiEvent calls when the set changes during a fire or when a
 * listener's owner is destroyed.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/UiEvent.h"
#include "support/RuntimeTest.h"

namespace {

using ::testing::ElementsAre;

using UiEventTest = test::RuntimeTest;

TEST_F(UiEventTest, ChangesDuringAFireFollowTheSnapshotRules) {
    engine::UiEvent<int> event;
    std::vector<std::string> heard;
    // Captured by reference because the id is known only after the first listener is added; the
    // lambda reads it when fired.
    engine::ListenerId second = 0;
    event.Listen([&](int n) {
        heard.push_back("first " + std::to_string(n));
        event.Unlisten(second);                                                      // drops a later one now
        event.Listen([&](int m) { heard.push_back("late " + std::to_string(m)); });  // next time
    });
    second = event.Listen([&](int n) { heard.push_back("second " + std::to_string(n)); });
    event.Fire(1);
    EXPECT_THAT(heard, ElementsAre("first 1"));
    heard.clear();
    // The "late" listener added by the first fire is heard now; the one added during this fire
    // would wait for a third.
    event.Fire(2);
    EXPECT_THAT(heard, ElementsAre("first 2", "late 2"));
}

TEST_F(UiEventTest, AListenerGoesWithItsOwner) {
    engine::UiEvent<> event;
    engine::GameObject& view = World().CreateObject("view");
    int heard = 0;
    event.Listen([&] { ++heard; }, &view);
    event.Fire();
    World().Destroy(view);  // asked for: from now on it hears nothing, though it lives to the frame's end
    event.Fire();
    EXPECT_EQ(heard, 1);
    // The dead owner's listener is removed from the event, not merely skipped.
    EXPECT_EQ(event.ListenerCount(), 0);
}

}  // namespace
