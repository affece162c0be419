/*
 * Checks a diamond from its bobbing to its pickup. Touching it sets `IsTrigger`, hides it and sets
 * off two separate things: a burst from `EffectManager`'s pool and a coin flight through
 * `MoneyEffect`, which adds the diamond to the total when it lands. Either can be absent without
 * stopping the other. `Enter` plays the touch directly, so no frame passes between a touch and the
 * checks after it.
 */
#include "game/ride/Diamond.h"

#include <gtest/gtest.h>

#include "TrackPieceFixture.h"
#include "engine/tween/TweenManager.h"
#include "game/ride/EffectManager.h"
#include "game/ui/MoneyEffect.h"
#include "game/util/ObjectRecycle.h"

namespace {

class DiamondTest : public test::TrackPieceTest {
protected:
    Diamond& MakeDiamond(glm::vec3 at) {
        engine::GameObject& o = Make("diamond");
        o.GetTransform().SetPosition(at);
        return o.AddComponent<Diamond>();
    }
    /// An effect manager whose burst template is an inactive child, as in the game scene.
    EffectManager& Effects() {
        engine::GameObject& o = Make("EffectManager");
        o.SetActive(false);  // the fields are set before the manager is created
        engine::GameObject& burst = Make("burst", &o);
        // The burst hands itself back to the pool after this one second; the tests that wait for
        // its return run slightly longer.
        burst.AddComponent<ObjectRecycle>().RecycleTime = 1.0f;
        EffectManager& manager = o.AddComponent<EffectManager>();
        manager.diamond = &burst;
        o.SetActive(true);
        return manager;
    }
    static float Height(const Diamond& d) { return d.GetTransform().Position().y; }
};

TEST_F(DiamondTest, BobsHalfAUnitUpAndDownOnceASecond) {
    Diamond& diamond = MakeDiamond({2, 3, 7});
    // The rise takes one second and the fall another: from 3 the height is 3.25 halfway up, 3.5
    // after one second, 3 again after two and 3.5 after three. The x and z of the start must not
    // change.
    Frames(FramesFor(0.5f));
    EXPECT_NEAR(Height(diamond), 3.25f, 1e-4f);
    Frames(FramesFor(0.5f));
    EXPECT_NEAR(Height(diamond), 3.5f, 1e-4f);
    Frames(FramesFor(1.0f));
    EXPECT_NEAR(Height(diamond), 3.0f, 1e-4f);
    Frames(FramesFor(1.0f));
    EXPECT_NEAR(Height(diamond), 3.5f, 1e-4f);
    EXPECT_FLOAT_EQ(diamond.GetTransform().Position().x, 2.0f);
    EXPECT_FLOAT_EQ(diamond.GetTransform().Position().z, 7.0f);
}

TEST_F(DiamondTest, TouchedTwiceCountsOnce) {
    MoneyEffect::Create();
    EffectManager& effects = Effects();
    Diamond& diamond = MakeDiamond({0, 3, 0});
    Frames(FramesFor(0.5f));
    const float pickedAt = Height(diamond);

    Enter(diamond);
    Enter(diamond);

    // The first touch sets the flag and the second finds it set, so there is one coin, one trace
    // event and one burst.
    EXPECT_TRUE(diamond.IsTrigger);
    EXPECT_FALSE(diamond.Owner().ActiveSelf());
    EXPECT_EQ(MoneyEffect::Inst->addedCoins, 1);
    EXPECT_EQ(TraceCount("diamond_picked"), 1);
    EXPECT_EQ(TraceCount("diamond_added"), 0) << "counted when its flight lands";
    ASSERT_EQ(effects.diamondCache.HandedOut().size(), 1u);
    engine::GameObject* burst = effects.diamondCache.HandedOut()[0].Get();
    EXPECT_TRUE(burst->ActiveSelf());
    EXPECT_EQ(burst->GetTransform().Position(), diamond.GetTransform().Position());
    // The bob stopped where the diamond was picked (tweens would run on an inactive object).
    Frames(FramesFor(1.0f));
    EXPECT_EQ(LastEvent("diamond_added")["total"], 1);
    EXPECT_FLOAT_EQ(Height(diamond), pickedAt);
    // The height cannot settle this alone. The diamond was picked halfway up, and a bob still
    // running would pass the same height on its way down one second later.
    EXPECT_FALSE(engine::TweenManager::Current().IsRunning(engine::TweenId(diamond.GetTransform())));
}

TEST_F(DiamondTest, WithoutTheFlyEffectTheDiamondIsHiddenButNotCounted) {
    Effects();
    Diamond& diamond = MakeDiamond({0, 3, 0});
    Frames(1);
    Enter(diamond);
    // Without `MoneyEffect` there is no flight and so nothing that could land and count, but the
    // burst is still handed out.
    EXPECT_FALSE(diamond.Owner().ActiveSelf());
    EXPECT_EQ(TraceCount("diamond_picked"), 1);
    EXPECT_EQ(TraceCount("diamond_added"), 0);
    EXPECT_EQ(EffectManager::Inst->diamondCache.HandedOut().size(), 1u);
}

TEST_F(DiamondTest, WithoutAnEffectManagerTheDiamondStillCounts) {
    MoneyEffect::Create();
    Diamond& diamond = MakeDiamond({0, 3, 0});
    Frames(1);
    Enter(diamond);
    EXPECT_EQ(MoneyEffect::Inst->addedCoins, 1);
}

TEST_F(DiamondTest, PickupBurstsComeFromAPoolAndReturnByThemselves) {
    EffectManager& effects = Effects();
    engine::GameObject& holder = effects.Owner();
    // The template is a child of the manager too, so the copies are counted from here and not from
    // zero.
    const int before = holder.ChildCount();
    Diamond& a = MakeDiamond({0, 3, 0});
    Diamond& b = MakeDiamond({5, 3, 0});
    Frames(1);
    Enter(a);
    Enter(b);
    // Both bursts are out at the same time, so the pool has to make two copies.
    EXPECT_EQ(holder.ChildCount(), before + 2);
    Frames(FramesFor(1.1f));
    EXPECT_EQ(effects.diamondCache.Waiting().size(), 2u);
    EXPECT_TRUE(effects.diamondCache.HandedOut().empty());

    // With two bursts waiting, this pickup must take one of them and move it to its own place,
    // away from where it was last shown.
    Diamond& c = MakeDiamond({9, 4, 1});
    Frames(1);
    Enter(c);
    EXPECT_EQ(holder.ChildCount(), before + 2);  // reused, not copied
    ASSERT_EQ(effects.diamondCache.HandedOut().size(), 1u);
    EXPECT_EQ(effects.diamondCache.HandedOut()[0]->GetTransform().Position(), c.GetTransform().Position());
}

TEST_F(DiamondTest, TheGameSceneCarriesAnEffectManagerWithASelfReturningBurst) {
    ASSERT_TRUE(Rt().OpenSceneNow("Game/Scenes/GameScene"));
    ASSERT_TRUE(EffectManager::Inst);
    // These checks guard the scene's content: an active template would be visible in the scene,
    // and one that did not recycle itself would never return to the pool.
    const ObjectCache& cache = EffectManager::Inst->diamondCache;
    ASSERT_NE(cache.Temp(), nullptr);
    EXPECT_FALSE(cache.Temp()->ActiveSelf());
    EXPECT_TRUE(cache.IsSelfRecycle());
}

}  // namespace
