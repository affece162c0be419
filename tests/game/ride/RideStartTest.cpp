/*
 * Checks when a ride begins and that it begins once. On the first ride the release of a tap starts
 * the runner; on later rides the runner starts without a tap, once it exists and the camera has
 * come close. The static LevelUI::IsFirstIn chooses between the two, so tests of later rides clear
 * it before they make the map. Results are read from the runner's IsStart and from the counts of
 * trace events.
 */
#include <gtest/gtest.h>

#include "RideTest.h"
#include "engine/ui/Canvas.h"
#include "game/ui/LevelUI.h"

namespace {

using test::StraightPipe;

// At the runner's speed of 10 these 50 units last 5 seconds, so no test here comes near the end of
// the pipe.
const StraightPipe kRight{{0, 0, 0}, {0, 0, 50}};

class RideStartTest : public test::RideTest {
protected:
    void SetUp() override {
        // A real canvas: the start button is clicked through the interface's pointer routing.
        Make("Canvas").AddComponent<engine::Canvas>();
        LevelUI::Create();
    }
};

TEST_F(RideStartTest, TheFirstRideStartsOnTheReleaseOfTheFirstTap) {
    ASSERT_TRUE(LevelUI::IsFirstIn);
    // The last argument keeps Ride from calling StartGame itself, which leaves the start to the
    // tap.
    Peaple& runner = Ride({kRight}, {}, false);
    Frames(5);
    EXPECT_FALSE(runner.IsStart);
    Tap();
    EXPECT_FALSE(runner.IsStart) << "a button fires on release, not on the press";
    Frames(1);
    EXPECT_TRUE(runner.IsStart);
    EXPECT_FALSE(LevelUI::IsFirstIn);
    EXPECT_EQ(TraceCount("ride_start"), 1);
    EXPECT_EQ(TraceCount("jump"), 0) << "the start tap is not a jump";
    EXPECT_FLOAT_EQ(runner.Controller->Speed(), 10.0f);
    Tap();
    EXPECT_EQ(TraceCount("ride_start"), 1);
    EXPECT_EQ(TraceCount("jump"), 1);
}

TEST_F(RideStartTest, ATapBeforeTheRunnerExistsStartsNothing) {
    // Nothing remembers this tap: the flag stays set, and the runner made later still waits for a
    // tap of its own.
    Tap();
    Frames(1);
    EXPECT_TRUE(LevelUI::IsFirstIn);
    Peaple& runner = Ride({kRight}, {}, false);
    Frames(3);
    EXPECT_FALSE(runner.IsStart);
    Tap();
    Frames(1);
    EXPECT_TRUE(runner.IsStart);
}

TEST_F(RideStartTest, LaterRidesStartAsSoonAsTheNewRunnerExists) {
    LevelUI::IsFirstIn = false;
    MakeMap({kRight});
    EXPECT_FALSE(Peaple::peaple);
    Frames(1);  // the map's first frame makes the runner
    ASSERT_TRUE(Peaple::peaple);
    // The runner is made in one frame and started in the next, so a single frame would be too
    // early.
    Frames(1);
    EXPECT_TRUE(Peaple::peaple->IsStart);
    EXPECT_EQ(TraceCount("ride_start"), 1);
    Frames(10);
    EXPECT_EQ(TraceCount("ride_start"), 1);
}

TEST_F(RideStartTest, ReplayStartsTheFreshRunnerNotTheOldOne) {
    LevelUI::IsFirstIn = false;
    MakeMap({kRight});
    Frames(2);
    // Killing the old runner marks it, so IsDead being false below shows that the static reference
    // has moved to the fresh one.
    Peaple::peaple->HitDead();
    // What the replay does: a new HUD, the old map destroyed and a new one made in the same step.
    LevelUI::Close();
    Frames(1);
    LevelUI::Create();
    World().Destroy(Map::Inst->Owner());
    MakeMap({kRight});
    Frames(1);
    Frames(1);
    ASSERT_TRUE(Peaple::peaple);
    EXPECT_FALSE(Peaple::peaple->IsDead);
    EXPECT_TRUE(Peaple::peaple->IsStart);
    EXPECT_EQ(TraceCount("ride_start"), 2);
}

TEST_F(RideStartTest, ALaterRideWaitsForTheCameraToReachTheFreshRunner) {
    LevelUI::IsFirstIn = false;
    // Where the last ride ended, far along the level.
    engine::GameObject& rig = MakeCameraRig();
    rig.GetTransform().SetPosition({0, 5, 400});
    MakeMap({kRight});
    Frames(2);
    ASSERT_TRUE(Peaple::peaple);
    Peaple& runner = *Peaple::peaple;
    EXPECT_FALSE(runner.IsStart) << "the runner is far out of view";
    const engine::GameObject* target = runner.cameraTarget.Get();
    ASSERT_NE(target, nullptr);
    int frames = 2;
    // Two frames have already run. The limit of 600 ends the loop if the ride never starts.
    while (!runner.IsStart && frames < 600) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(runner.IsStart);
    EXPECT_GT(frames, 30) << "a glide of 400 units takes its time";
    EXPECT_LE(glm::distance(rig.GetTransform().Position(), target->GetTransform().Position()), 1.0f);
    EXPECT_EQ(TraceCount("ride_start"), 1);
}

TEST_F(RideStartTest, TheHudShowsPassesOnlyWhileItIsUp) {
    LevelUI& hud = *LevelUI::Inst;
    LevelUI::SetCombo();
    LevelUI::FeverRight();
    LevelUI::SetCombo();
    LevelUI::FeverRight();
    EXPECT_EQ(hud.comboNumber, 2);
    EXPECT_EQ(hud.feverValue, 2);
    LevelUI::ClearCombo();
    // A wrong pass takes 10 off a gauge at 50 in the rope tests. Here the gauge holds 2 and must
    // stop at 0.
    LevelUI::FeverWrong();
    LevelUI::ShowFlash();
    EXPECT_EQ(hud.comboNumber, 0);
    EXPECT_EQ(hud.feverValue, 0);
    EXPECT_TRUE(hud.IsFlash);
    LevelUI::SetCombo();
    EXPECT_EQ(TraceCount("combo"), 3);
    LevelUI::Close();
    // This fourth call must leave the count at 3, since the HUD has been closed.
    LevelUI::SetCombo();
    LevelUI::ClearCombo();
    LevelUI::StopFever();  // also without a HUD
    EXPECT_EQ(TraceCount("combo"), 3);
}

}  // namespace
