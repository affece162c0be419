/*
 * Follows a rope from the game's template through its life: coloured as its pipe does it, cycled
 * through hues in fever, judged when something enters it, then dropped and switched off. An entry
 * sets IsUse, compares the colours, reports to the HUD, the run totals and the trace, and opens
 * both halves; the drop follows some frames later. IsUse governs much of the rest, since culling,
 * fever and further entries leave a used rope alone. Tests call Hud(), Delays() and Materials() as
 * they need them, and some leave one out to show what the rope does without it.
 */
#include "game/ride/Rope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TrackPieceFixture.h"
#include "engine/Runtime.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/spline/ObjectCreator.h"
#include "engine/spline/PathInput.h"
#include "engine/spline/Spline.h"
#include "game/app/RunStats.h"
#include "game/ride/MaterialManager.h"
#include "game/ride/Pipe.h"
#include "game/ride/RopeVisible.h"

namespace {

using engine::GameObject;
using engine::Material;
using Color = MaterialManager::ColorType;

constexpr Color kGreen = Color::green;
constexpr Color kOrange = Color::orange;
constexpr Color kYellow = Color::yellow;

class RopeTest : public test::TrackPieceTest {
protected:
    /// A copy of the game's rope template, standing at `at` and facing +z.
    Rope& MakeRope(glm::vec3 at = glm::vec3(0.0f), glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        GameObject* o = engine::Instantiate("Prefab/Rope/rope", engine::Placement::At(at, rotation));
        EXPECT_NE(o, nullptr);
        Rope* rope = o ? o->GetComponent<Rope>() : nullptr;
        EXPECT_NE(rope, nullptr);
        return *rope;
    }
    /// The colour lookup with a fever material, as the game scene has it.
    MaterialManager& Materials() {
        MaterialManager& m = Make("MaterialManager").AddComponent<MaterialManager>();
        // The order follows the colour numbers, from yellow at 0 to orange at 4, so a colour moved
        // in this list would change what the lookup returns.
        for (glm::vec4 c : {glm::vec4(1, 0.8f, 0.1f, 1), glm::vec4(0.1f, 0.8f, 0.2f, 1),
                            glm::vec4(0, 0, 1, 1), glm::vec4(0.5f, 0, 1, 1), glm::vec4(1, 0.4f, 0, 1)}) {
            m.list.push_back(std::make_shared<Material>("colour", c));
        }
        m.ropeHSV = std::make_shared<Material>("ropeHSV");
        return m;
    }
    /// What the pipe does to each rope after a rebuild.
    static void Colour(Rope& rope, Color color) {
        // The material has to be in place before SetHSV. After both calls the watched object is on
        // and the left half shows its own copy of that material.
        rope.SetColor(color, MaterialManager::GetMaterial(color));
        rope.SetHSV();
    }
    static glm::vec4 Shown(const engine::Ref<engine::Renderer>& half) {
        // No real colour has negative channels, so a half without a material fails the comparison
        // instead of crashing the test.
        return half->SharedMaterial() ? half->SharedMaterial()->Color() : glm::vec4(-1);
    }
};

void ExpectColor(glm::vec4 actual, glm::vec4 expected) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "channel " << i;
}

// --- the pass ----------------------------------------------------------------------------------------

TEST_F(RopeTest, JudgesAPassRightByMatchingColourOrFeverAndWrongOtherwise) {
    struct Case {
        const char* name;
        Color runner;
        Color rope;
        bool fever;
        bool right;
    };
    // No material manager is made in this test, so the judgement rests on the color fields and the
    // fever flag alone.
    const Case cases[] = {
        {"green through green", kGreen, kGreen, false, true},
        {"green through orange", kGreen, kOrange, false, false},
        {"green through orange in fever", kGreen, kOrange, true, true},
        {"orange through green", kOrange, kGreen, false, false},
        {"yellow through an uncoloured rope", kYellow, kYellow, false, true},
    };
    Hud();
    LevelUI& hud = *LevelUI::Inst;
    Peaple& runner = Runner();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.color = c.runner;
        runner.IsFever = c.fever;
        LevelUI::SetCombo();  // a combo under way, which a wrong pass clears
        // The count carries over between cases. The first goes from 1 to 2 on its right pass; the
        // second starts at 3 and falls to 0 on its wrong one.
        const int combo = hud.comboNumber;
        hud.feverValue = 50;  // a gauge part full, which a right pass grows and a wrong one drains
        hud.IsFlash = false;  // no flash under way, so a wrong pass shows one
        // The totals keep growing over the cases, so the checks below compare differences.
        const int rightBefore = RunStats::PassesRight();
        const int wrongBefore = RunStats::PassesWrong();
        // Each case needs a fresh rope, because a used one would ignore the entry.
        Rope& rope = MakeRope();
        rope.color = c.rope;

        Enter(rope);

        EXPECT_TRUE(rope.IsUse);
        EXPECT_EQ(RunStats::PassesRight() - rightBefore, c.right ? 1 : 0);
        EXPECT_EQ(RunStats::PassesWrong() - wrongBefore, c.right ? 0 : 1);
        EXPECT_EQ(hud.comboNumber, c.right ? combo + 1 : 0);
        // A right pass adds 1, in fever too, and a wrong one takes away 10: from 50 the gauge goes
        // to 51 or 40.
        EXPECT_EQ(hud.feverValue, c.right ? 51 : 40);
        EXPECT_EQ(hud.IsFlash, !c.right);
        auto pass = LastEvent("pass");
        EXPECT_EQ(pass["right"], c.right);
        EXPECT_EQ(pass["rope_color"], static_cast<int>(c.rope));
        EXPECT_EQ(pass["runner_color"], static_cast<int>(c.runner));
        EXPECT_EQ(pass["fever"], c.fever);
    }
}

TEST_F(RopeTest, BothHalvesSwingOpenOnAPass) {
    Runner();
    Rope& rope = MakeRope();
    Frames(1);
    EXPECT_NE(rope.left->CurrentState(), "open");
    Enter(rope);
    // No frame runs between the entry and this check, so the pass itself must switch the state.
    EXPECT_EQ(rope.left->CurrentState(), "open");
    EXPECT_EQ(rope.right->CurrentState(), "open");
}

TEST_F(RopeTest, BoardAndBodyThroughOneRopeJudgeOnce) {
    Hud();
    Runner();
    Rope& rope = MakeRope();
    // Two separate movers, as the board and the rider are at the end of a ride.
    std::vector<GameObject*> movers;
    // The boxes are 0.4 high, so they span 0.3 to 0.7 and 1.4 to 1.8. They never touch each other,
    // and each enters the rope's trigger by itself.
    for (float height : {0.5f, 1.6f}) {
        GameObject& o = Make(height < 1 ? "board" : "body");
        o.GetTransform().SetPosition({0, height, -2});
        o.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.4f));
        o.AddComponent<engine::Body>().SetKinematic(true);
        movers.push_back(&o);
    }
    Frames(1);
    for (int i = 1; i <= 8; ++i) {
        for (GameObject* o : movers) {
            glm::vec3 p = o->GetTransform().Position();
            // Both movers step from -1.5 to 2 and stand exactly at the rope, z = 0, on the fourth
            // step. They enter in the same frame, which is the case where a rope could be judged
            // twice.
            o->GetTransform().SetPosition({p.x, p.y, -2.0f + 0.5f * static_cast<float>(i)});
        }
        Frames(1);
    }
    EXPECT_TRUE(rope.IsUse);
    EXPECT_EQ(TraceCount("pass"), 1);
    EXPECT_EQ(LevelUI::Inst->comboNumber, 1);
}

TEST_F(RopeTest, AUsedRopeIgnoresEveryLaterEntry) {
    Hud();
    Runner();
    Rope& rope = MakeRope();
    Enter(rope);
    // The second entry comes with no frame in between and the third after two frames, so the rope
    // must refuse both an immediate repeat and a late one.
    Enter(rope);
    Frames(2);
    Enter(rope);
    EXPECT_EQ(TraceCount("pass"), 1);
    EXPECT_EQ(LevelUI::Inst->comboNumber, 1);
}

TEST_F(RopeTest, WithoutAHudTheRopeStillOpensAndDrops) {
    Delays();
    Runner();
    Rope& rope = MakeRope();
    Enter(rope);
    EXPECT_EQ(rope.left->CurrentState(), "open");
    // The drop is due 0.1 s after the pass, so 0.2 s leaves room for it.
    Frames(FramesFor(0.2f));
    EXPECT_FALSE(rope.rigi->IsKinematic());
    EXPECT_EQ(TraceCount("pass"), 1);
    // The pass is still traced, while the combo event needs a HUD.
    EXPECT_EQ(TraceCount("combo"), 0);
}

TEST_F(RopeTest, ARunnerRidingAPipeJudgesEachRopeOnceByItsPipeColour) {
    Materials();
    Hud();
    Delays();
    // A pipe whose generator hangs a rope every 2 units from 3 on: ropes 0-2 green, 3-8 orange.
    GameObject& holder = Make("pipe");
    holder.SetActive(false);  // fields first, then the pipe's set-up
    auto& spline = holder.AddComponent<engine::Spline>();
    spline.SetPoints({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    auto& input = holder.AddComponent<engine::PathInput>();
    auto& creator = holder.AddComponent<engine::ObjectCreator>();
    creator.SetTemplatePath("Prefab/Rope/rope");
    creator.SetSpacing(2.0f);
    // Ropes stand at 3, 5, 7 and so on up to 19 on a spline 20 units long, which makes nine.
    creator.SetOffset(3.0f);
    Pipe& pipe = holder.AddComponent<Pipe>();
    pipe.cgo = &creator;
    pipe.spline = &spline;
    pipe.SplinePath = &input;
    // Both ends of a range are included: 0 to 2 colours three ropes and 3 to 8 colours six.
    pipe.colorList = {{0, 2, kGreen}, {3, 8, kOrange}};
    holder.SetActive(true);

    GameObject* made = engine::Instantiate("Prefab/People/people");
    ASSERT_NE(made, nullptr);
    Peaple& runner = *made->GetComponent<Peaple>();
    // There is no map here to set the runner up, so it gets its colour and spline by hand before
    // StartGame sets it moving.
    runner.SetColor(kGreen);
    runner.SetSpline(&spline);
    runner.StartGame();
    // At speed 10 the 20 units take 2 seconds, so the runner has passed the last rope by then.
    Frames(FramesFor(2.5f));

    ASSERT_EQ(pipe.RopeList.size(), 9u);
    for (const auto& rope : pipe.RopeList)
        EXPECT_TRUE(rope->IsUse);
    EXPECT_EQ(TraceCount("pass"), 9);
    EXPECT_EQ(RunStats::PassesRight(), 3);
    EXPECT_EQ(RunStats::PassesWrong(), 6);
    // The three green ropes come first and build the combo to 3; the first orange one clears it.
    EXPECT_EQ(RunStats::ComboMax(), 3);
}

// --- the drop ----------------------------------------------------------------------------------------

TEST_F(RopeTest, DropFlingsTheRopeAheadAndDownThenSwitchesItOff) {
    Delays();
    Peaple& runner = Runner();
    // Runner and rope turned differently, so forward, up and the rope's right are all distinct.
    runner.GetTransform().SetRotation(engine::Transform::FromEuler({10, 90, 0}));
    Rope& rope = MakeRope({0, 0, 3}, engine::Transform::FromEuler({0, 30, 0}));
    Frames(1);
    ASSERT_TRUE(rope.rigi);
    ASSERT_TRUE(rope.rigi->IsKinematic());

    Enter(rope);
    int frames = 0;
    // A kinematic body has not been dropped yet, so the loop counts the frames up to the drop. The
    // limit of 30 ends it if the drop never comes.
    while (rope.rigi->IsKinematic() && frames < 30) {
        Frames(1);
        ++frames;
    }
    // The drop comes 0.1 s after the pass: in the sixth frame at 1/60 s.
    EXPECT_EQ(frames, 6);
    const engine::Transform& t = runner.GetTransform();
    // For an unturned runner and rope this would be (0, -30, 30) with 5 or -5 added along x. The
    // velocity is read in the very frame of the drop, before later frames can change it.
    const glm::vec3 fling = (t.Forward() - t.Up()) * 30.0f;
    const glm::vec3 side = rope.GetTransform().Right() * 5.0f;
    const glm::vec3 v = rope.rigi->LinearVelocity();
    // The side of the push varies from drop to drop, so either sign is accepted.
    const bool pushedRight = glm::length(v - (fling + side)) < 1e-3f;
    const bool pushedLeft = glm::length(v - (fling - side)) < 1e-3f;
    EXPECT_TRUE(pushedRight || pushedLeft) << v.x << ", " << v.y << ", " << v.z;

    // The two waits bracket the switch-off: still active 0.95 s after the drop, gone by 1.05 s.
    Frames(FramesFor(0.95f));
    EXPECT_TRUE(rope.Owner().ActiveSelf());
    Frames(FramesFor(0.1f));
    EXPECT_FALSE(rope.Owner().ActiveSelf());
}

TEST_F(RopeTest, TheSidewaysPushGoesEitherWay) {
    Delays();
    Runner();
    bool seen[2] = {false, false};
    // If both sides are equally likely, 24 drops all going the same way happen about once in 8
    // million runs.
    for (int i = 0; i < 24; ++i) {
        Rope& rope = MakeRope({0, 0, 2.0f * static_cast<float>(i)});
        Enter(rope);
        Frames(FramesFor(0.1f) + 1);
        ASSERT_FALSE(rope.rigi->IsKinematic());
        float along = glm::dot(rope.rigi->LinearVelocity(), rope.GetTransform().Right());
        // The sign along the rope's right tells the side: slot 0 stands for right and slot 1 for
        // left.
        seen[along > 0 ? 0 : 1] = true;
    }
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[1]);
}

TEST_F(RopeTest, WithoutTheDelayedActionsTheDroppedRopeStaysActive) {
    // Delays() is left out on purpose. The drop still happens without it, but the later switch-off
    // does not, even well past its usual time.
    Runner();
    Rope& rope = MakeRope();
    Enter(rope);
    Frames(FramesFor(2.0f));
    EXPECT_FALSE(rope.rigi->IsKinematic());
    EXPECT_TRUE(rope.Owner().ActiveSelf());
}

// --- distance culling ------------------------------------------------------------------------------

TEST_F(RopeTest, HalvesAreDrawnOnlyCloserThanAHundredUnits) {
    struct Case {
        float distance;
        bool drawn;
    };
    // The limit itself counts as too far: 99.9 is drawn and 100 is not.
    const Case cases[] = {{0.0f, true}, {99.9f, true}, {100.0f, false}, {250.0f, false}};
    Runner();
    std::vector<Rope*> ropes;
    for (const Case& c : cases)
        ropes.push_back(&MakeRope({0, 0, c.distance}));
    Frames(1);
    for (std::size_t i = 0; i < ropes.size(); ++i) {
        SCOPED_TRACE("distance " + std::to_string(cases[i].distance));
        EXPECT_EQ(ropes[i]->leftSMR->Enabled(), cases[i].drawn);
        EXPECT_EQ(ropes[i]->rightSMR->Enabled(), cases[i].drawn);
    }
}

TEST_F(RopeTest, CullingFollowsTheRunnerUntilTheRopeIsUsed) {
    Peaple& runner = Runner({0, 0, -150});
    Rope& rope = MakeRope();
    Frames(1);
    EXPECT_FALSE(rope.leftSMR->Enabled());
    runner.GetTransform().SetPosition({0, 0, -50});
    Frames(1);
    EXPECT_TRUE(rope.leftSMR->Enabled());
    // Once used, the rope keeps the drawing state it had. The runner then goes back to 150 units
    // away, where an unused rope would be hidden.
    Enter(rope);
    runner.GetTransform().SetPosition({0, 0, -150});
    Frames(1);
    EXPECT_TRUE(rope.leftSMR->Enabled());
}

// --- colours and fever -----------------------------------------------------------------------------

TEST_F(RopeTest, ColouringGivesBothHalvesTheMaterialAndSwitchesTheWatchOn) {
    Materials();
    Rope& rope = MakeRope();
    ASSERT_FALSE(rope.visible->ActiveSelf());
    Colour(rope, kOrange);
    EXPECT_EQ(rope.color, kOrange);
    EXPECT_TRUE(rope.visible->ActiveSelf());
    // The left half now shows its own copy, which is the normal material; the right one the shared one.
    EXPECT_EQ(rope.leftSMR->SharedMaterial(), rope.nomalMat);
    // The pointers differ while the colours below agree, which shows a copy. Tinting the shared
    // material instead would recolour every rope that uses it.
    EXPECT_NE(rope.nomalMat, MaterialManager::GetMaterial(kOrange));
    EXPECT_EQ(rope.rightSMR->SharedMaterial(), MaterialManager::GetMaterial(kOrange));
    ExpectColor(rope.nomalMat->Color(), MaterialManager::GetMaterial(kOrange)->Color());
}

TEST_F(RopeTest, FeverHueWrapsPastOne) {
    Materials();
    Rope& rope = MakeRope();
    Colour(rope, kGreen);
    rope.Fever(0.99f);
    // Hue is the part that moves; saturation stays at 0.86 and value at 0.9.
    ExpectColor(Shown(rope.leftSMR), engine::HsvToRgb(0.99f, 0.86f, 0.9f));
    rope.UpdateFever();
    // One update adds 0.02, so 0.99 becomes 1.01 and wraps to 0.01.
    EXPECT_NEAR(rope.h, 0.01f, 1e-5f);
    ExpectColor(Shown(rope.leftSMR), engine::HsvToRgb(0.01f, 0.86f, 0.9f));
    ExpectColor(Shown(rope.rightSMR), engine::HsvToRgb(0.01f, 0.86f, 0.9f));
    // Each half has a copy of its own: the shared fever material stays untouched.
    EXPECT_NE(rope.leftSMR->SharedMaterial(), rope.rightSMR->SharedMaterial());
    ExpectColor(MaterialManager::GetHSVMaterial()->Color(), glm::vec4(1));
}

TEST_F(RopeTest, AFullHueCycleTakesFiftyUpdates) {
    Materials();
    Rope& rope = MakeRope();
    Colour(rope, kGreen);
    rope.Fever(0.25f);
    // Fifty steps of 0.02 add up to one full turn and bring the hue back to 0.25. The tolerance
    // below is wider than elsewhere because rounding builds up over the additions.
    for (int i = 0; i < 50; ++i)
        rope.UpdateFever();
    EXPECT_NEAR(rope.h, 0.25f, 1e-4f);
}

TEST_F(RopeTest, AHiddenRopeKeepsCountingHuesWithoutShowingThem) {
    Materials();
    Rope& rope = MakeRope();
    Colour(rope, kGreen);
    rope.Fever(0.5f);
    rope.Owner().SetActive(false);
    rope.UpdateFever();
    rope.UpdateFever();
    // Two steps take the hue from 0.5 to 0.54 although the rope is inactive, so it stays in step
    // with ropes that are shown. The material keeps the colour of 0.5.
    EXPECT_NEAR(rope.h, 0.54f, 1e-5f);
    ExpectColor(Shown(rope.leftSMR), engine::HsvToRgb(0.5f, 0.86f, 0.9f));
}

TEST_F(RopeTest, StopFeverRestoresUnpassedRopesWhileAUsedOneKeepsItsFeverColour) {
    Materials();
    Runner();
    Rope& waiting = MakeRope();
    Rope& passed = MakeRope({0, 0, 5});
    Colour(waiting, kOrange);
    Colour(passed, kGreen);
    for (Rope* r : {&waiting, &passed})
        r->Fever(0.3f);
    waiting.UpdateFever();
    passed.UpdateFever();
    // By now both ropes are at hue 0.32, one step on from 0.3. The entry freezes this one there,
    // and neither the next update nor StopFever may change it.
    Enter(passed);
    const glm::vec4 lastFever = Shown(passed.leftSMR);
    passed.UpdateFever();  // a used rope takes no more fever steps

    for (Rope* r : {&waiting, &passed})
        r->StopFever();

    const glm::vec4 orange = MaterialManager::GetMaterial(kOrange)->Color();
    ExpectColor(Shown(waiting.leftSMR), orange);
    ExpectColor(Shown(waiting.rightSMR), orange);
    // The right half began with the shared material, but after fever it shares the left half's own
    // copy.
    EXPECT_EQ(waiting.rightSMR->SharedMaterial(), waiting.nomalMat);
    ExpectColor(Shown(passed.leftSMR), lastFever);
    ExpectColor(lastFever, engine::HsvToRgb(0.32f, 0.86f, 0.9f));
}

TEST_F(RopeTest, AUsedRopeIgnoresFeverStart) {
    Materials();
    Runner();
    Rope& rope = MakeRope();
    Colour(rope, kGreen);
    // The entry must come before Fever, since a rope already in fever when passed keeps its fever
    // colour instead.
    Enter(rope);
    rope.Fever(0.5f);
    EXPECT_EQ(rope.leftSMR->SharedMaterial(), rope.nomalMat);
    EXPECT_NE(rope.rightSMR->SharedMaterial(), MaterialManager::GetHSVMaterial());
}

// --- the template and the view watch ---------------------------------------------------------------

TEST_F(RopeTest, TheTemplateIsWiredForThePass) {
    Rope& rope = MakeRope();
    ASSERT_TRUE(rope.rigi);
    EXPECT_TRUE(rope.rigi->IsKinematic());
    auto* trigger = rope.Owner().GetComponent<engine::BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->IsTrigger());
    // Thin along the pipe, wide across it.
    EXPECT_LT(trigger->Size().z, 0.5f);
    EXPECT_GT(trigger->Size().x, 2.0f);
    for (const auto* half : {rope.left.Get(), rope.right.Get()}) {
        ASSERT_NE(half, nullptr);
        ASSERT_NE(half->Controller(), nullptr);
        // The pass plays the state by this name, so renaming it in the template would leave the
        // halves shut. A negative index is taken as not found.
        EXPECT_GE(half->Controller()->FindState("open"), 0);
    }
    EXPECT_TRUE(rope.leftSMR && rope.rightSMR && rope.visible);
    auto* watch = rope.visible->GetComponent<RopeVisible>();
    ASSERT_NE(watch, nullptr);
    // The watch must point at the very objects that carry the renderers, because it switches those
    // on and off.
    EXPECT_EQ(watch->left, &rope.leftSMR->Owner());
    EXPECT_EQ(watch->right, &rope.rightSMR->Owner());
}

TEST_F(RopeTest, RopeVisibleSwitchesTheHalvesWithTheView) {
    GameObject& eye = Make("camera");
    eye.GetTransform().SetPosition({0, 1.4f, -10});
    eye.AddComponent<engine::Camera>();
    Rope& rope = MakeRope();
    // The watched object starts switched off in the template, so without this call the view would
    // have no effect on the halves.
    Colour(rope, kYellow);  // switches the watch on
    GameObject& left = rope.leftSMR->Owner();
    GameObject& right = rope.rightSMR->Owner();
    Frames(1);
    EXPECT_TRUE(left.ActiveSelf() && right.ActiveSelf());

    eye.GetTransform().SetRotation(engine::Transform::FromEuler({0, 180, 0}));  // looking away
    Frames(1);
    EXPECT_FALSE(left.ActiveSelf());
    EXPECT_FALSE(right.ActiveSelf());

    eye.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    // The watched object stays on while the halves are off, so it can come into view again and
    // bring them back.
    Frames(1);
    EXPECT_TRUE(left.ActiveSelf());
    EXPECT_TRUE(right.ActiveSelf());
}

}  // namespace
