#include "game/util/DelayDoSomeThing.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/ui/GameResult.h"
#include "support/RuntimeTest.h"

namespace {

class DelayDoSomeThingTest : public test::RuntimeTest {
protected:
    engine::GameObject& MakeInstance(std::string name = "Delay") {
        engine::GameObject& o = Make(std::move(name));
        o.AddComponent<DelayDoSomeThing>();
        return o;
    }
    int ResultScreens() { return Rt().GetTrace().Count("result_screen"); }
    // The frame (counted from the next one) in which fn first runs, or 0 when it has not run after
    // `limit` frames.
    int FrameOfCall(const int& calls, int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            Frames(1);
            if (calls > 0) return frame;
        }
        return 0;
    }
};

TEST_F(DelayDoSomeThingTest, WithoutInstanceNothingIsEverCalled) {
    int calls = 0;
    DelayDoSomeThing::DoThing(1.0f, [&] { ++calls; });
    DelayDoSomeThing::ShowGameResult(false, 1.0f, [&] { ++calls; });
    Frames(180);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ResultScreens(), 0);
    EXPECT_FALSE(GameResult::Inst);
}

TEST_F(DelayDoSomeThingTest, RunsAfterItsTimeOfGameTimeNeverWithinTheCall) {
    struct Case {
        float time;
        float timeScale;
        int frame;  // the frame of the call, counting from the first after the request
    };
    const Case cases[] = {
        {0.0f, 1.0f, 1},    // at once means the next frame
        {-1.0f, 1.0f, 1},   // so does a time already past
        {0.5f, 1.0f, 30},   //
        {2.0f, 1.0f, 120},  // the end-of-ride delay
        {1.0f, 0.5f, 120},  // game time: half speed takes twice the frames
    };
    MakeInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE("time " + std::to_string(c.time) + " scale " + std::to_string(c.timeScale));
        World().SetTimeScale(c.timeScale);
        int calls = 0;
        DelayDoSomeThing::DoThing(c.time, [&] { ++calls; });
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(FrameOfCall(calls, 400), c.frame);
        Frames(200);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(DelayDoSomeThingTest, PendingActionsRunInTheOrderTheirWaitsEnd) {
    MakeInstance();
    std::vector<std::string> order;
    DelayDoSomeThing::DoThing(0.5f, [&] { order.push_back("late"); });
    DelayDoSomeThing::DoThing(0.25f, [&] { order.push_back("early"); });
    DelayDoSomeThing::DoThing(0.5f, {});  // an empty callback is simply skipped
    Frames(60);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late"}));
}

TEST_F(DelayDoSomeThingTest, TwoResultRequestsOpenOneScreenAndCallBothCallbacks) {
    engine::GameObject& canvas = Make("Canvas");
    MakeInstance();
    std::vector<std::string> calls;
    bool screenBeforeCallback = false;
    DelayDoSomeThing::ShowGameResult(false, 2.0f, [&] {
        screenBeforeCallback = GameResult::Inst.IsLive();
        calls.push_back("hit");
    });
    DelayDoSomeThing::ShowGameResult(true, 2.0f, [&] { calls.push_back("dead"); });
    Frames(119);
    EXPECT_EQ(ResultScreens(), 0);
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"hit", "dead"}));
    EXPECT_TRUE(screenBeforeCallback);
    EXPECT_EQ(ResultScreens(), 1);
    ASSERT_TRUE(GameResult::Inst);
    EXPECT_FALSE(GameResult::Inst->iswin);  // the first outcome stands
    EXPECT_EQ(GameResult::Inst->Owner().Parent(), &canvas);
    EXPECT_EQ(Rt().GetTrace().Events().back()["win"], false);
}

TEST_F(DelayDoSomeThingTest, ResultScreenOpensWithoutCallback) {
    MakeInstance();
    DelayDoSomeThing::ShowGameResult(true, 0.0f);
    Frames(1);
    ASSERT_TRUE(GameResult::Inst);
    EXPECT_TRUE(GameResult::Inst->iswin);
    EXPECT_EQ(GameResult::Inst->Owner().Parent(), nullptr);  // no "Canvas": the top level
}

TEST_F(DelayDoSomeThingTest, PendingActionsDieWithTheInstancesObject) {
    enum class End { Deactivated, Destroyed };
    for (End end : {End::Deactivated, End::Destroyed}) {
        SCOPED_TRACE(end == End::Deactivated ? "deactivated" : "destroyed");
        engine::GameObject& holder = MakeInstance();
        int calls = 0;
        DelayDoSomeThing::DoThing(1.0f, [&] { ++calls; });
        DelayDoSomeThing::ShowGameResult(false, 1.0f, [&] { ++calls; });
        Frames(30);
        if (end == End::Deactivated) {
            holder.SetActive(false);
            Frames(1);
            holder.SetActive(true);  // coming back does not bring the dropped actions back
        } else {
            World().Destroy(holder);
            // From the moment its object is on its way out the instance counts as absent.
            DelayDoSomeThing::DoThing(0.0f, [&] { ++calls; });
        }
        Frames(120);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(ResultScreens(), 0);
        if (end == End::Deactivated) World().Destroy(holder);
        Frames(1);
    }
    // The instance destroyed last leaves none behind: later requests are dropped.
    int calls = 0;
    DelayDoSomeThing::DoThing(0.0f, [&] { ++calls; });
    Frames(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(DelayDoSomeThingTest, ALaterInstanceReplacesAnEarlierOne) {
    engine::GameObject& first = MakeInstance("first");
    MakeInstance("second");
    int calls = 0;
    DelayDoSomeThing::DoThing(0.5f, [&] { ++calls; });
    first.SetActive(false);  // would drop the action if it ran on the first instance
    Frames(30);
    EXPECT_EQ(calls, 1);
}

}  // namespace
