/*
 * Checks when timers run, in frame numbers: a component starts them with Wait or Repeat, and they
 * fall due in the timer phase, which comes after the update of the same frame. Frames steps the
 * runtime by a sixtieth of a second, so 0.5 s means 30 frames. Timers end with their component,
 * its object, or a deactivation. Callbacks record either the frame number in ran or a line in the
 * list shared with HookRecorder.
 */
#include <cstdint>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HookRecorder.h"
#include "support/RuntimeTest.h"

namespace {

using engine::TimeBase;
using test::HookRecorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TimerTest : public test::RuntimeTest {
protected:
    // The list is static and outlives each test, so lines left by an earlier one are dropped here.
    TimerTest() { HookRecorder::Take(); }
    std::uint64_t FrameNow() { return World().GetTime().frameCount; }
    HookRecorder& Timed(const std::string& name) { return Make(name).AddComponent<HookRecorder>(); }
    /// Frames on which fn has run, to compare against.
    std::vector<std::uint64_t> ran;
    // The callback captures the fixture, and reads the frame number when it runs, not when it is
    // made.
    std::function<void()> Mark() {
        return [this] { ran.push_back(FrameNow()); };
    }
};

TEST_F(TimerTest, WaitZeroRunsInTheNextFrameNeverWithinTheCall) {
    HookRecorder& a = Timed("a");
    a.Then("update", [&] {
        if (FrameNow() == 3) a.Wait(0.0f, Mark());
    });
    Frames(3);
    EXPECT_THAT(ran, IsEmpty());  // the timer phase of frame 3 came after the update that started it
    Frames(2);
    EXPECT_THAT(ran, ElementsAre(4u));
}

TEST_F(TimerTest, ATwoSecondWaitStartedOnFrameFRunsOnFrameFPlus120) {
    // Late starts too: the summed clock must not drift a frame off after ten minutes of play.
    HookRecorder& a = Timed("a");
    a.Then("update", [&] {
        // Two seconds are 120 frames, so the starts on 7 and 36007 give 127 and 36127; the second
        // start comes after 36000 frames, ten minutes.
        if (FrameNow() == 7 || FrameNow() == 36007) a.Wait(2.0f, Mark());
    });
    Frames(36200);
    EXPECT_THAT(ran, ElementsAre(127u, 36127u));
}

TEST_F(TimerTest, ScaledTimersFollowTheTimeScaleAndUnscaledOnesDoNot) {
    HookRecorder& a = Timed("a");
    std::vector<std::uint64_t> scaled;
    std::vector<std::uint64_t> unscaled;
    World().SetTimeScale(0.5f);
    a.Wait(
        1.0f, [&] { scaled.push_back(FrameNow()); }, TimeBase::Scaled);
    a.Wait(
        1.0f, [&] { unscaled.push_back(FrameNow()); }, TimeBase::Unscaled);
    // At half speed one scaled second takes 120 frames, while the unscaled one still takes 60.
    Frames(200);
    EXPECT_THAT(unscaled, ElementsAre(60u));
    EXPECT_THAT(scaled, ElementsAre(120u));

    // Scaled time now stands still, so the scaled timer never falls due. The unscaled one starts
    // after frame 200 and runs 30 frames later, on 230.
    World().SetTimeScale(0.0f);
    a.Wait(0.5f, [&] { scaled.push_back(FrameNow()); });
    a.Wait(
        0.5f, [&] { unscaled.push_back(FrameNow()); }, TimeBase::Unscaled);
    Frames(100);
    EXPECT_THAT(scaled, ElementsAre(120u));
    EXPECT_THAT(unscaled, ElementsAre(60u, 230u));
}

TEST_F(TimerTest, ASequenceDiesWithItsObject) {
    HookRecorder& a = Timed("a");
    a.Wait(0.5f, Mark());
    a.Repeat(0.0f, 0.1f, Mark());
    World().Destroy(a.Owner());
    // Sixty frames would have covered the wait and several repeats, had they survived.
    Frames(60);
    EXPECT_THAT(ran, IsEmpty());
}

TEST_F(TimerTest, ASequenceIsDroppedWhenItsObjectIsDeactivatedAndStaysDropped) {
    engine::GameObject& parent = Make("parent");
    HookRecorder& a = parent.AddComponent<HookRecorder>();
    HookRecorder& child = Make("child", &parent).AddComponent<HookRecorder>();
    a.Wait(0.5f, Mark());
    child.Repeat(0.2f, 0.2f, Mark());
    Frames(10);
    parent.SetActive(false);
    // Reactivating within the same frame must not bring the dropped timers back, neither on the
    // parent nor on the child that was switched off through it.
    parent.SetActive(true);
    Frames(60);
    EXPECT_THAT(ran, IsEmpty());

    a.SetEnabled(false);
    a.Wait(0.0f, Mark());  // nothing runs for a component that is not running
    a.SetEnabled(true);
    Frames(5);
    EXPECT_THAT(ran, IsEmpty());
}

TEST_F(TimerTest, RepeatRunsAfterItsDelayThenEveryIntervalUntilItsComponentGoes) {
    HookRecorder& a = Timed("a");
    // The delay is 30 frames and the interval 15, hence 30, 45, 60 and 75.
    a.Repeat(0.5f, 0.25f, Mark());
    Frames(75);
    EXPECT_THAT(ran, ElementsAre(30u, 45u, 60u, 75u));
    World().Destroy(a);
    Frames(60);
    EXPECT_THAT(ran, ElementsAre(30u, 45u, 60u, 75u));
}

TEST_F(TimerTest, CancelTimersDropsEveryPendingSequence) {
    HookRecorder& a = Timed("a");
    a.Wait(0.1f, Mark());
    a.Repeat(0.1f, 0.1f, Mark());
    a.CancelTimers();
    // Cancelling affects only what is pending, so this later wait still runs on frame 12; the
    // cancelled ones would have shown up on frame 6.
    a.Wait(0.2f, Mark());
    Frames(30);
    EXPECT_THAT(ran, ElementsAre(12u));
}

TEST_F(TimerTest, SeveralDueInOneFrameRunInDueTimeOrder) {
    HookRecorder& a = Timed("a");
    HookRecorder& b = Timed("b");
    a.Wait(0.3f, [] { HookRecorder::Note("a 0.3"); });
    b.Wait(0.1f, [] { HookRecorder::Note("b 0.1"); });
    a.Wait(0.2f, [] { HookRecorder::Note("a 0.2 first"); });
    b.Wait(0.2f, [] { HookRecorder::Note("b 0.2 second"); });
    a.Wait(2.0f, [] { HookRecorder::Note("a 2.0"); });
    HookRecorder::Take();

    Rt().Frame(1.0);  // one long frame: everything due by then runs in it
    std::vector<std::string> log = HookRecorder::Take();
    // Hook lines such as "a:update" contain a colon and the timers' notes do not, so this leaves
    // the notes alone.
    std::erase_if(log, [](const std::string& line) { return line.find(':') != std::string::npos; });
    EXPECT_THAT(log, ElementsAre("b 0.1", "a 0.2 first", "b 0.2 second", "a 0.3"));
}

TEST_F(TimerTest, ATimerStartedByATimerWaitsForTheNextFrame) {
    HookRecorder& a = Timed("a");
    a.Wait(0.0f, [&] {
        ran.push_back(FrameNow());
        a.Wait(0.0f, Mark());
    });
    Frames(3);
    // The inner wait is already due when it is started, yet it must not run in the same timer
    // phase, or a callback that restarts itself would never let the frame end.
    EXPECT_THAT(ran, ElementsAre(1u, 2u));
}

TEST_F(TimerTest, TiesRunInStartingOrderWhateverSlotsWereFreedAndReused) {
    // Timers that end free their places in the pool in an order of their own; the ones started
    // afterwards must still run in the order they were started.
    HookRecorder& a = Timed("a");
    a.Wait(0.1f, [] {});
    a.Wait(10.0f, [] {});
    a.Wait(0.2f, [] {});
    // By frame 20 the 0.1 s and 0.2 s timers have ended, on frames 6 and 12, while the 10 s one
    // between them still holds its place.
    Frames(20);
    a.Wait(0.0f, [] { HookRecorder::Note("first"); });
    a.Wait(0.0f, [] { HookRecorder::Note("second"); });
    a.Wait(0.0f, [] { HookRecorder::Note("third"); });
    HookRecorder::Take();
    Frames(1);
    std::vector<std::string> log = HookRecorder::Take();
    std::erase_if(log, [](const std::string& line) { return line.find(':') != std::string::npos; });
    EXPECT_THAT(log, ElementsAre("first", "second", "third"));
}

TEST_F(TimerTest, ARepeatingTimerKeepsItsStateAndMayStartTimersAsItRuns) {
    HookRecorder& a = Timed("a");
    std::vector<int> counts;
    // Each run starts more timers than the pool has room for, so the pool moves while it runs.
    a.Repeat(0.0f, 1.0f / 60.0f, [&counts, &a, n = 0]() mutable {
        counts.push_back(++n);
        for (int i = 0; i < 100; ++i)
            a.Wait(100.0f, [] {});
    });
    Frames(4);
    EXPECT_THAT(counts, ElementsAre(1, 2, 3, 4));
}

}  // namespace
