/*
 * Drives the end-of-ride screen through its life: created with an outcome, set up in its first
 * frame, then closed by replay or next. Creation fixes the outcome and returns the existing screen
 * to later requests. The first frame shows one form, wires that form's buttons and reports the
 * result, so the tests run a frame before they look at forms or click. Results are read from the
 * outbox, the saved data, the trace and the static state of GameManger and LevelUI.
 */
#include "game/ui/GameResult.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "game/app/GameManger.h"
#include "game/app/UserData.h"
#include "game/ui/LevelUI.h"
#include "game/ui/MoneyEffect.h"

namespace {

class GameResultTest : public test::ViewTest {
protected:
    /// The level statuses of the progression reports so far (1 start, 2 complete, 3 fail).
    std::vector<int> Progressions() {
        std::vector<int> statuses;
        // Lines without a kind or of another kind are passed over, and the order of the outbox is
        // kept, so the result reads as a history of the level.
        for (const auto& line : Rt().GetOutbox().Lines()) {
            if (line.value("kind", "") == "progression") statuses.push_back(line.value("status", 0));
        }
        return statuses;
    }
    // A null object counts as not active, so a check for true proves both that the child was found
    // and that it is on.
    static bool Active(engine::GameObject* object) { return object && object->ActiveSelf(); }
};

TEST_F(GameResultTest, TwoRequestsMakeOneScreenWithTheFirstOutcome) {
    GameResult* first = GameResult::Create(false);
    ASSERT_NE(first, nullptr);
    // Asked again before the first frame and with the other outcome. The trace still holds one
    // screen, with win false.
    EXPECT_EQ(GameResult::Create(true), first);
    EXPECT_FALSE(first->iswin);
    EXPECT_EQ(first->Owner().Parent(), &canvas->Owner());
    EXPECT_EQ(TraceCount("result_screen"), 1);
    EXPECT_EQ(LastEvent("result_screen")["win"], false);
    EXPECT_FALSE(Active(first->ccwin())) << "both forms start hidden";
    EXPECT_FALSE(Active(first->ccfail()));
    Frames(1);
    EXPECT_EQ(GameResult::Create(true), first);
    EXPECT_FALSE(Active(first->ccwin()));
}

TEST_F(GameResultTest, AFailScreenClosesTheHudReportsAFailAndSavesNothing) {
    // Gives the screen a HUD to close; otherwise the check on LevelUI::Inst below would hold
    // without the screen doing anything.
    LevelUI::Create();
    GameResult& screen = *GameResult::Create(false);
    Frames(1);
    EXPECT_FALSE(LevelUI::Inst);
    EXPECT_TRUE(Active(screen.ccfail()));
    EXPECT_FALSE(Active(screen.ccwin()));
    EXPECT_EQ(Progressions(), std::vector<int>{3});
    EXPECT_FALSE(Rt().GetStore().HasKey("PassMaxLevelId"));
    EXPECT_EQ(screen.ccfailreplay_Button()->Clicked().ListenerCount(), 1);
    // The buttons of the hidden win form stay unwired, so a stray click on them does nothing.
    EXPECT_EQ(screen.ccnext_Button()->Clicked().ListenerCount(), 0);
    EXPECT_EQ(screen.ccwinreplay_Button()->Clicked().ListenerCount(), 0);
    EXPECT_EQ(screen.ccfailreplay()->FindChild("@1003")->GetComponent<engine::Label>()->Text(), "REPLAY");
}

TEST_F(GameResultTest, AWinScreenRecordsTheNextLevelBeforeAnyPressAndWiresItsForm) {
    // From 1002 the win stores 1003 both as the current level and as the highest one reached, and
    // this happens in the first frame, before next is clicked.
    GameManger::LevelId = 1002;
    GameResult& screen = *GameResult::Create(true);
    Frames(1);
    EXPECT_EQ(Progressions(), std::vector<int>{2});
    EXPECT_EQ(UserData::LevelId.GetInt(), 1003);
    EXPECT_EQ(UserData::PassMaxLevelId.GetInt(), 1003);
    EXPECT_TRUE(Active(screen.ccwin()));
    EXPECT_FALSE(Active(screen.ccfail()));
    EXPECT_EQ(screen.ccnext_Button()->Clicked().ListenerCount(), 1);
    EXPECT_EQ(screen.ccwinreplay_Button()->Clicked().ListenerCount(), 1);
    EXPECT_EQ(screen.ccfailreplay_Button()->Clicked().ListenerCount(), 0);
    for (engine::ParticleEmitter* confetti :
         {screen.cclahua3_Particles(), screen.ccshu_Particles(), screen.cctui_Particles(),
          screen.ccsanjiao_Particles(), screen.ccConfetti_05_Particles(), screen.ccConfetti_03_Particles(),
          screen.ccConfetti_04_Particles()}) {
        ASSERT_NE(confetti, nullptr);
    }
    EXPECT_EQ(screen.cctui_PlacementComponent(), screen.cctui_Transform());
    EXPECT_EQ(screen.ccwin()->FindChild("@1004")->GetComponent<engine::Label>()->Text(), "VICTORY");
}

TEST_F(GameResultTest, ReplayRebuildsTheLevelThenCloses) {
    GameManger::LevelId = 1001;
    GameManger::LoadLevel();
    Frames(2);
    // A reference that follows the object's life: it still reads while the map is being destroyed
    // and turns empty once the map is gone.
    engine::Ref<engine::GameObject> firstMap = GameManger::level;
    engine::Ref<MoneyEffect> effect = MoneyEffect::Inst;
    GameResult& screen = *GameResult::Create(false);
    Frames(1);
    // The fail screen has closed the first HUD, so the one found after the click must be new.
    ASSERT_FALSE(LevelUI::Inst);

    screen.ccfailreplay_Button()->Click();
    EXPECT_FALSE(GameResult::Inst) << "closed at once";
    EXPECT_TRUE(LevelUI::Inst.IsLive()) << "a fresh HUD";
    EXPECT_EQ(MoneyEffect::Inst, effect) << "the diamond fly effect stays";
    // The old map is only marked at this point; the next frame removes it.
    EXPECT_TRUE(firstMap->IsDestroying());
    EXPECT_EQ(TraceCount("level_load"), 2);
    EXPECT_EQ(LastEvent("level_load")["level"], 1001);
    Frames(1);
    EXPECT_FALSE(firstMap);
    EXPECT_EQ(World().FindActive("GameResult"), nullptr);
    ASSERT_TRUE(GameManger::level.IsLive());
    // Start of the first load, the fail, then the start of the replayed level.
    EXPECT_EQ(Progressions(), (std::vector<int>{1, 3, 1}));

    // The next end of a ride gets a screen of its own.
    GameResult* again = GameResult::Create(false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TraceCount("result_screen"), 2);
}

TEST_F(GameResultTest, NextMovesOnAndCloseWithoutAScreenDoesNothing) {
    // Called while no screen exists; the rest of the test shows that a screen can still be made
    // afterwards.
    GameResult::Close();
    GameManger::LevelId = 1001;
    GameResult& screen = *GameResult::Create(true);
    Frames(1);
    screen.ccnext_Button()->Click();
    // The click moves the running level from 1001 to 1002 before it loads, so the load event below
    // names the new level.
    EXPECT_EQ(GameManger::LevelId, 1002);
    EXPECT_FALSE(GameResult::Inst);
    EXPECT_EQ(LastEvent("level_load")["level"], 1002);
}

}  // namespace
