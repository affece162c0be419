/*
 * Exercises the HUD of a ride through the static calls the game makes on it: right and wrong
 * passes drive the combo labels, the fever gauge and the flash, while the diamond counter follows
 * the saved value. At most one HUD exists, held in LevelUI::Inst, and the static calls act on it
 * or do nothing. Its first frame fills in labels and gauge, so most tests start from Hud(). Fever
 * also reaches out to the runner's speed, and its countdown is a tween named fever.
 */
#include "game/ui/LevelUI.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "engine/tween/TweenManager.h"
#include "game/app/GameManger.h"
#include "game/app/UserData.h"
#include "game/ride/Peaple.h"

namespace {

class LevelUITest : public test::ViewTest {
protected:
    /// A made HUD after its first frame.
    LevelUI& Hud() {
        LevelUI* hud = LevelUI::Create();
        EXPECT_NE(hud, nullptr);
        Frames(1);
        return *hud;
    }
    // Each pass raises the combo by one and, outside fever, the gauge by one as well.
    static void RightPasses(int n) {
        for (int i = 0; i < n; ++i) {
            LevelUI::SetCombo();
            LevelUI::FeverRight();
        }
    }
    // The three reports of one mistake: the combo goes back to 0, the gauge loses ten, and the red
    // of the miss is left to the flash.
    static void WrongPass() {
        LevelUI::ClearCombo();
        LevelUI::FeverWrong();
        LevelUI::ShowFlash();
    }
    /// A runner without template parts: enough for speed and the fever flag.
    Peaple& Runner() { return Make("runner").AddComponent<Peaple>(); }
    // The gauge is drawn by the height of its mask, from 0 up to feverMaxHeight at 300 points.
    static float MaskHeight(LevelUI& hud) { return hud.ccfeverMask_Rect()->Size().y; }
    // Looks the countdown up by name, so it can be asked even after the HUD has gone.
    bool Fevering() { return engine::TweenManager::Current().IsRunning("fever"); }
};

TEST_F(LevelUITest, CreateMakesOneHudUntilClosedThenAFreshOneThatSearchesAgain) {
    LevelUI* first = LevelUI::Create();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LevelUI::Create(), first);
    EXPECT_EQ(canvas->Owner().ChildCount(), 1);
    EXPECT_EQ(first->Owner().Parent(), &canvas->Owner());

    // A found child stays found by the same instance, whatever happens to its name.
    engine::GameObject* level = first->cclevel();
    ASSERT_NE(level, nullptr);
    level->SetName("renamed");
    EXPECT_EQ(first->cclevel(), level);
    EXPECT_EQ(first->cclevel_Text(), level->GetComponent<engine::Label>());

    LevelUI::Close();
    EXPECT_FALSE(LevelUI::Inst);
    LevelUI::Close();  // nothing without a HUD
    // Close() empties Inst at once, but the object itself leaves in a frame. After this one the
    // second HUD stands alone under the canvas.
    Frames(1);
    LevelUI* second = LevelUI::Create();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->cclevel(), nullptr);
    EXPECT_NE(second->cclevel(), level);
    EXPECT_TRUE(second->cclevel()->IsDescendantOf(second->Owner()));
}

TEST_F(LevelUITest, AMissingChildIsSearchedForAgainOnTheNextCall) {
    LevelUI& hud = *LevelUI::Create();
    // Remembers a child once it is found but not a failed search, so a child added later can still
    // be picked up by the same ViewChild.
    ViewChild late("late");
    EXPECT_EQ(late.Object(hud), nullptr);
    EXPECT_EQ(late.Part<engine::Label>(hud), nullptr);
    // Placed below the combo object and not directly under the HUD, so the search has to go deeper
    // than the first level.
    engine::GameObject& made = Make("late", hud.cccombo());
    engine::Label& label = made.AddComponent<engine::Label>();
    EXPECT_EQ(late.Object(hud), &made);
    EXPECT_EQ(late.Part<engine::Label>(hud), &label);
    EXPECT_EQ(late.Placement(hud), &made.GetTransform());
}

TEST_F(LevelUITest, EveryNamedChildHasItsKinds) {
    // No frame is run in this test, so the hidden labels, flash and full-gauge image are seen as
    // creation leaves them.
    LevelUI& hud = *LevelUI::Create();
    EXPECT_EQ(hud.ccLevelUI(), &hud.Owner());
    EXPECT_NE(hud.ccLevelUI_Rect(), nullptr);
    EXPECT_NE(hud.ccstartbg_Image(), nullptr);
    EXPECT_NE(hud.ccclick_Button(), nullptr);
    EXPECT_NE(hud.cclevel_Outline(), nullptr);
    EXPECT_NE(hud.cccombo_Rect(), nullptr);
    for (engine::Label* combo : {hud.cccombo1_Text(), hud.cccombo2_Text(), hud.cccombo3_Text(),
                                 hud.cccombo4_Text(), hud.cccombo5_Text()}) {
        ASSERT_NE(combo, nullptr);
        EXPECT_FALSE(combo->Owner().ActiveSelf()) << "no combo label shows before the first pass";
    }
    EXPECT_NE(hud.cccombo5_Outline(), nullptr);
    EXPECT_NE(hud.ccdiamond_Image(), nullptr);
    EXPECT_NE(hud.ccdiamondicon_Rect(), nullptr);
    EXPECT_NE(hud.ccdiamondValue_Text(), nullptr);
    EXPECT_NE(hud.ccfever_Image(), nullptr);
    EXPECT_NE(hud.ccfeverMask_Mask(), nullptr);
    EXPECT_NE(hud.ccfeverContent_Image(), nullptr);
    EXPECT_NE(hud.ccfeverMax_Image(), nullptr);
    EXPECT_NE(hud.ccflash_Renderer(), nullptr);
    EXPECT_FALSE(hud.ccflash()->ActiveSelf());
    EXPECT_FALSE(hud.ccfeverMax()->ActiveSelf());
    EXPECT_EQ(hud.ccstartbg()->FindChild("@1001")->GetComponent<engine::Label>()->Text(), "TAP TO START");
}

TEST_F(LevelUITest, TheLevelLabelCountsFromTheFirstLevel) {
    for (const auto& [level, text] :
         std::vector<std::pair<int, std::string>>{{1001, "LEVEL 1"}, {1012, "LEVEL 12"}}) {
        // Level ids start at 1001 and the label shows the id less 1000, so 1012 reads LEVEL 12. It
        // is set before the HUD is made, because the label is read after the HUD's first frame.
        GameManger::LevelId = level;
        LevelUI& hud = Hud();
        EXPECT_EQ(hud.cclevel_Text()->Text(), text);
        LevelUI::Close();
        Frames(1);
    }
}

TEST_F(LevelUITest, TheDiamondCounterFollowsTheSavedCountUntilClosed) {
    UserData::diamond.SetValue(7);
    LevelUI& hud = Hud();
    EXPECT_EQ(hud.ccdiamondValue_Text()->Text(), "7");
    UserData::diamond.AddValue(2);
    EXPECT_EQ(hud.ccdiamondValue_Text()->Text(), "9");
    const std::size_t listeners = UserData::diamond.list.size();
    LevelUI::Close();
    // The listener is gone as soon as Close() returns, with no frame between.
    EXPECT_EQ(UserData::diamond.list.size(), listeners - 1);
    // Changes the count while the closed HUD is still waiting to be removed; no listener of that
    // HUD may be called now.
    UserData::diamond.AddValue(1);
    Frames(1);
}

TEST_F(LevelUITest, ComboLabelsByRange) {
    struct Case {
        int combo;
        const char* label;
    };
    // Pairs the last number of each range with the first of the next: 20 and 21, 50 and 51, 100
    // and 101, 150 and 151. The last range has no upper end, which 400 stands for.
    const std::vector<Case> cases = {{1, "combo1"},   {20, "combo1"},  {21, "combo2"},  {50, "combo2"},
                                     {51, "combo3"},  {100, "combo3"}, {101, "combo4"}, {150, "combo4"},
                                     {151, "combo5"}, {400, "combo5"}};
    LevelUI& hud = Hud();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        // SetCombo() adds one before it picks the label, so starting from 20 shows X21 on combo2.
        hud.comboNumber = c.combo - 1;
        LevelUI::SetCombo();
        ASSERT_TRUE(hud.lastCombo);
        EXPECT_EQ(hud.lastCombo->Name(), c.label);
        EXPECT_TRUE(hud.lastCombo->ActiveSelf());
        EXPECT_EQ(hud.lastCombo->GetComponent<engine::Label>()->Text(), "X" + std::to_string(c.combo));
        int shown = 0;
        for (engine::GameObject* label :
             {hud.cccombo1(), hud.cccombo2(), hud.cccombo3(), hud.cccombo4(), hud.cccombo5()}) {
            // Counted over all five labels, so one left on from the range before would make this
            // 2.
            shown += label->ActiveSelf() ? 1 : 0;
        }
        EXPECT_EQ(shown, 1) << "the label of the last range is hidden";
        EXPECT_EQ(LastEvent("combo")["number"], c.combo);
        EXPECT_EQ(LastEvent("combo")["label"], c.label);
    }
    WrongPass();
    EXPECT_EQ(hud.comboNumber, 0);
    EXPECT_FALSE(hud.lastCombo);
    EXPECT_FALSE(hud.cccombo5()->ActiveSelf());
}

TEST_F(LevelUITest, ABounceIsNotRestartedAndAChangeOfRangeStopsItWhereItStands) {
    LevelUI& hud = Hud();
    engine::Transform& first = *hud.cccombo1_Transform();
    // The template's own scale, which need not be 1, so the expected values are taken relative to
    // it.
    const glm::vec3 base = first.LocalScale();
    LevelUI::SetCombo();
    EXPECT_TRUE(hud.Comboing);
    EXPECT_FLOAT_EQ(first.LocalScale().x, base.x * 0.8f);
    Frames(3);
    const float midway = first.LocalScale().x;
    EXPECT_GT(midway, base.x * 0.8f);
    LevelUI::SetCombo();  // faster than 0.15 s: the text changes, the bounce runs on
    EXPECT_EQ(hud.cccombo1_Text()->Text(), "X2");
    // A restart would have thrown the scale back to 0.8 of the base.
    EXPECT_FLOAT_EQ(first.LocalScale().x, midway);
    // Long enough for the bounce begun by the first call to finish, although the second call came
    // later.
    Frames(FramesFor(0.15f));
    EXPECT_FALSE(hud.Comboing);
    EXPECT_FLOAT_EQ(first.LocalScale().x, base.x);

    // Into the next range in the middle of a bounce: the bounce dies, that label keeps its scale.
    hud.comboNumber = 19;
    LevelUI::SetCombo();
    Frames(3);
    const float reached = first.LocalScale().x;
    LevelUI::SetCombo();  // 21
    EXPECT_EQ(hud.lastCombo.Get(), hud.cccombo2());
    EXPECT_TRUE(hud.Comboing) << "the new label bounces at once";
    // Twice the length of a bounce, so a tween still running on the old label would have moved it
    // by now.
    Frames(FramesFor(0.3f));
    EXPECT_FLOAT_EQ(first.LocalScale().x, reached);
    EXPECT_FLOAT_EQ(hud.cccombo2_Transform()->LocalScale().x, base.x);
}

TEST_F(LevelUITest, TheGaugeFillsToFullAtThreeHundredAndTheNextPassStartsFever) {
    LevelUI& hud = Hud();
    // Read after the first frame and used as the measure, so the test does not depend on the
    // template's size.
    const float full = hud.feverMaxHeight;
    ASSERT_GT(full, 0.0f);
    EXPECT_FLOAT_EQ(MaskHeight(hud), 0.0f) << "the gauge shows empty from the start";
    RightPasses(150);
    EXPECT_FLOAT_EQ(MaskHeight(hud), full * 0.5f);
    RightPasses(150);
    EXPECT_EQ(hud.feverValue, 300);
    EXPECT_FLOAT_EQ(MaskHeight(hud), full);
    EXPECT_FALSE(hud.IsFevering);
    EXPECT_EQ(TraceCount("fever_start"), 0);

    // Pass 301 finds the gauge full and starts fever instead of adding a point, which is why the
    // value stays at 300.
    RightPasses(1);
    EXPECT_TRUE(hud.IsFevering);
    EXPECT_EQ(hud.feverValue, 300);
    EXPECT_FLOAT_EQ(MaskHeight(hud), full) << "the drain starts from a full gauge";
    EXPECT_FALSE(hud.ccfeverContent()->ActiveSelf());
    EXPECT_TRUE(hud.ccfeverMax()->ActiveSelf());
    EXPECT_EQ(TraceCount("fever_start"), 1);
}

TEST_F(LevelUITest, AWrongPassDrainsTenAndStopsAtEmpty) {
    LevelUI& hud = Hud();
    struct Case {
        int before;
        int after;
    };
    for (const Case& c : std::vector<Case>{{25, 15}, {10, 0}, {5, 0}, {0, 0}}) {
        SCOPED_TRACE(c.before);
        // Written straight into the field; FeverWrong() then takes off ten and redraws the mask.
        hud.feverValue = c.before;
        LevelUI::FeverWrong();
        EXPECT_EQ(hud.feverValue, c.after);
        // For 25 the result is 15, a mask at 15/300 or a twentieth of full. For 5 the value stops
        // at 0 and does not become -5.
        EXPECT_FLOAT_EQ(MaskHeight(hud), hud.feverMaxHeight * static_cast<float>(c.after) / 300.0f);
    }
}

TEST_F(LevelUITest, FeverSpeedsTheRunnerUpForFiveRealSecondsAndTakesBackExactlyItsBonus) {
    Peaple& runner = Runner();
    LevelUI& hud = Hud();
    hud.feverValue = 300;
    // Brings the mask in line with the value written above, in place of 300 passes. The next right
    // pass then starts fever.
    hud.UpdateFever();
    RightPasses(1);
    EXPECT_TRUE(runner.IsFever);
    EXPECT_FLOAT_EQ(runner.AddSpeed, 2.0f) << "a fifth of the base speed 10";

    // During fever passes leave the gauge alone; the combo goes on.
    const int combo = hud.comboNumber;
    // The combo grows by five, is cleared by the wrong pass and grows to 2 again, while the gauge
    // keeps its 300: neither the right passes nor the loss of ten reach it during fever.
    RightPasses(5);
    WrongPass();
    RightPasses(2);
    EXPECT_EQ(hud.feverValue, 300);
    EXPECT_EQ(hud.comboNumber, 2);
    EXPECT_GE(combo, 1);

    // The bonus of 2 was worked out from the old speed of 10. A fifth of 20 would be 4, and taking
    // that back would leave AddSpeed at -2 and not 0.
    runner.speed = 20.0f;        // the base changes meanwhile
    World().SetTimeScale(0.5f);  // the drain runs on real time
    Frames(FramesFor(2.5f));
    // Half of the five seconds has passed. On scaled time it would be 1.25 seconds, with the mask
    // still at three quarters. The small tolerance covers the frame steps.
    EXPECT_NEAR(MaskHeight(hud), hud.feverMaxHeight * 0.5f, hud.feverMaxHeight * 0.02f);
    // One frame more than the remaining time, so the end of the drain has certainly been handled.
    Frames(FramesFor(2.5f) + 1);
    EXPECT_FALSE(hud.IsFevering);
    EXPECT_FALSE(runner.IsFever);
    EXPECT_FLOAT_EQ(runner.AddSpeed, 0.0f);
    EXPECT_EQ(hud.feverValue, 0);
    EXPECT_TRUE(hud.ccfeverContent()->ActiveSelf());
    EXPECT_FALSE(hud.ccfeverMax()->ActiveSelf());
    EXPECT_EQ(TraceCount("fever_end"), 1);
    RightPasses(1);
    EXPECT_EQ(hud.feverValue, 1) << "filling again";
}

TEST_F(LevelUITest, AnEndedRideStopsTheDrainAndLeavesFeverOn) {
    Peaple& runner = Runner();
    LevelUI& hud = Hud();
    hud.feverValue = 300;
    hud.UpdateFever();
    RightPasses(1);
    Frames(FramesFor(1.0f));
    // Stops the countdown alone. The code that ends fever is never reached, so the flag and the
    // speed bonus stay as they were.
    LevelUI::StopFever();
    EXPECT_FALSE(Fevering());
    // More than the four seconds that were left, so a countdown still alive would have ended fever
    // by now.
    Frames(FramesFor(5.0f));
    EXPECT_TRUE(hud.IsFevering);
    EXPECT_FLOAT_EQ(runner.AddSpeed, 2.0f);
    EXPECT_EQ(TraceCount("fever_end"), 0);
}

TEST_F(LevelUITest, AHudClosedDuringFeverTakesItsCountdownWithIt) {
    Peaple& runner = Runner();
    LevelUI& hud = Hud();
    hud.feverValue = 300;
    hud.UpdateFever();
    RightPasses(1);
    Frames(FramesFor(1.0f));
    LevelUI::Close();
    Frames(1);
    // The tween would otherwise go on changing a mask that no longer exists, so it has to end with
    // its HUD.
    EXPECT_FALSE(Fevering());
    Frames(FramesFor(5.0f));
    EXPECT_EQ(TraceCount("fever_end"), 0);
    EXPECT_FLOAT_EQ(runner.AddSpeed, 2.0f) << "the next level's runner is a new one";
}

TEST_F(LevelUITest, TheFlashFadesInHoldsAndVanishesAfterHalfASecond) {
    LevelUI& hud = Hud();
    engine::UiImage& flash = *hud.ccflash_Image();
    const glm::vec4 colour = flash.Color();
    WrongPass();
    EXPECT_TRUE(hud.IsFlash);
    EXPECT_TRUE(hud.ccflash()->ActiveSelf());
    EXPECT_FLOAT_EQ(flash.Alpha(), 0.0f) << "it starts transparent whatever the template's alpha";
    EXPECT_EQ(glm::vec3(flash.Color()), glm::vec3(colour));
    // Fading in takes a quarter of a second, so half of that gives about half the alpha.
    Frames(FramesFor(0.125f));
    EXPECT_NEAR(flash.Alpha(), 0.5f, 0.05f);
    // A restart would set the alpha back to 0, and it would stand near 0.5 and not 1 at the next
    // check.
    WrongPass();  // a flash under way is not restarted
    Frames(FramesFor(0.125f) + 1);
    EXPECT_FLOAT_EQ(flash.Alpha(), 1.0f);
    // Now about 0.45 seconds in: the fade is over and the flash is still held at full. The last
    // 0.05 and a spare frame take it past the half second.
    Frames(FramesFor(0.2f));
    EXPECT_TRUE(hud.ccflash()->ActiveSelf());
    EXPECT_FLOAT_EQ(flash.Alpha(), 1.0f);
    Frames(FramesFor(0.05f) + 1);
    EXPECT_FALSE(hud.IsFlash);
    EXPECT_FALSE(hud.ccflash()->ActiveSelf());
}

// The calls are static, so the ride may report passes when no HUD exists; they return without
// leaving a trace.
TEST_F(LevelUITest, WithoutAHudTheReportsChangeNothing) {
    RightPasses(3);
    WrongPass();
    LevelUI::StopFever();
    EXPECT_EQ(TraceCount("combo"), 0);
    EXPECT_EQ(TraceCount("fever_start"), 0);
}

TEST_F(LevelUITest, OnlyTheFirstHudOfARunShowsTheStartScreen) {
    LevelUI& first = Hud();
    EXPECT_TRUE(first.ccstartbg()->ActiveSelf());
    EXPECT_EQ(first.ccclick_Button()->Clicked().ListenerCount(), 2);  // the start and the click sound
    // Made before the click, since the start button sets the runner off and needs one to be there.
    Peaple& runner = Runner();
    first.ccclick_Button()->Click();
    EXPECT_TRUE(runner.IsStart);
    // Static, so it outlives the HUD that cleared it. This is how the second HUD knows to hide the
    // start screen and not to wire the start.
    EXPECT_FALSE(LevelUI::IsFirstIn);
    EXPECT_FALSE(first.ccstartbg()->ActiveSelf());
    EXPECT_FALSE(first.ccclick()->ActiveSelf());

    LevelUI::Close();
    Frames(1);
    LevelUI& second = Hud();
    EXPECT_FALSE(second.ccstartbg()->ActiveSelf());
    EXPECT_FALSE(second.ccclick()->ActiveSelf());
    EXPECT_EQ(second.ccclick_Button()->Clicked().ListenerCount(), 1);  // the click sound only
}

}  // namespace
