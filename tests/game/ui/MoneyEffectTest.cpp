/*
 * Follows picked-up diamonds from the static AddCoin call through their flight to the saved total,
 * the trace event and the HUD's counter. Time passes only through Frames, at sixty frames to the
 * second, so a landing can be pinned to a single frame. Effect builds the HUD before the effect,
 * whose target has to sit on the HUD's icon. Two tests skip that helper to cover a missing view
 * and a pickup made before any frame has run.
 */
#include "game/ui/MoneyEffect.h"

#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "game/app/UserData.h"
#include "game/ui/LevelUI.h"

namespace {

class MoneyEffectTest : public test::ViewTest {
protected:
    /// The HUD and the effect as a level's set-up makes them, after their first frame.
    MoneyEffect& Effect() {
        LevelUI::Create();
        MoneyEffect* effect = MoneyEffect::Create();
        EXPECT_NE(effect, nullptr);
        Frames(1);
        return *effect;
    }
    engine::Transform& Pickup() { return Make("pickup").GetTransform(); }
    static int Saved() { return UserData::diamond.GetInt(); }
};

TEST_F(MoneyEffectTest, TwoDiamondsATenthApartLandHalfASecondAfterTheirPickups) {
    MoneyEffect& effect = Effect();
    engine::Transform& pickup = Pickup();
    MoneyEffect::AddCoin(pickup, 1);
    Frames(FramesFor(0.1f));
    MoneyEffect::AddCoin(pickup, 1);
    ASSERT_EQ(effect.coinCache.HandedOut().size(), 2u) << "two flights, two pooled objects";
    EXPECT_EQ(Saved(), 0);

    // With 6 frames already run, these 23 make 29, and the first flight lands on the 30th. The
    // second, started at frame 6, lands on frame 36.
    Frames(FramesFor(0.4f) - 1);  // just before 0.5 s after the first pickup
    EXPECT_EQ(Saved(), 0);
    Frames(1);
    EXPECT_EQ(Saved(), 1);
    EXPECT_EQ(LastEvent("diamond_added")["total"], 1);
    Frames(FramesFor(0.1f) - 1);
    EXPECT_EQ(Saved(), 1);
    Frames(1);
    EXPECT_EQ(Saved(), 2);
    EXPECT_EQ(LastEvent("diamond_added")["total"], 2);
    EXPECT_EQ(LevelUI::Inst->ccdiamondValue_Text()->Text(), "2") << "the HUD's counter follows";
}

TEST_F(MoneyEffectTest, AFlightShrinksOntoTheTargetAndItsObjectIsReused) {
    MoneyEffect& effect = Effect();
    engine::GameObject* model = effect.ccdiamond();
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->ActiveSelf()) << "the template is hidden from the first frame on";
    const glm::vec3 startScale = model->GetTransform().LocalScale();
    const glm::vec3 goal = effect.cctarget_Transform()->Position();

    MoneyEffect::AddCoin(Pickup(), 3);
    engine::GameObject* coin = effect.coinCache.HandedOut().at(0).Get();
    EXPECT_TRUE(coin->ActiveSelf());
    EXPECT_EQ(coin->GetTransform().LocalScale(), startScale);
    Frames(FramesFor(0.5f) + 1);
    EXPECT_EQ(Saved(), 3);
    EXPECT_TRUE(effect.coinCache.HandedOut().empty());
    ASSERT_EQ(effect.coinCache.Waiting().size(), 1u);
    EXPECT_FALSE(coin->ActiveSelf());
    // The landed copy keeps the last pose of its flight while it waits, inactive, in the pool.
    EXPECT_NEAR(coin->GetTransform().LocalScale().x, 0.7f, 1e-5f);
    EXPECT_NEAR(glm::distance(coin->GetTransform().Position(), goal), 0.0f, 1e-3f);

    MoneyEffect::AddCoin(Pickup(), 1);
    EXPECT_EQ(effect.coinCache.HandedOut().at(0).Get(), coin) << "no new copy";
}

TEST_F(MoneyEffectTest, TheTargetSitsOnTheHudsDiamondIcon) {
    MoneyEffect& effect = Effect();
    const glm::vec3 icon = LevelUI::Inst->ccdiamondicon_Transform()->Position();
    EXPECT_NEAR(glm::distance(effect.cctarget_Transform()->Position(), icon), 0.0f, 1e-3f);
    EXPECT_EQ(MoneyEffect::Create(), &effect) << "made once per run";
}

TEST_F(MoneyEffectTest, WithoutTheViewAPickupIsDropped) {
    MoneyEffect::AddCoin(Pickup(), 1);
    // Sixty frames are twice a flight's length, so a diamond that was only delayed would show up
    // too.
    Frames(FramesFor(1.0f));
    EXPECT_EQ(Saved(), 0);
    EXPECT_EQ(TraceCount("diamond_added"), 0);
}

TEST_F(MoneyEffectTest, APickupBeforeTheFirstFrameStillFlies) {
    MoneyEffect::Create();
    MoneyEffect::AddCoin(Pickup(), 1);
    // The flight takes 30 frames; the extra one leaves room for the view's late start.
    Frames(FramesFor(0.5f) + 1);
    EXPECT_EQ(Saved(), 1);
}

}  // namespace
