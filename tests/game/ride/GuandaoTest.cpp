/*
 * Checks the boost tube. `GuandaoTrigger` calls `StartMove` on its `Guandao`, which speeds up the
 * runner for a while and sets the pieces in its `list` animating. Those pieces are made by a
 * `TubeMesh` along a spline, so the list depends on when the mesh is built: the tests cover a tube
 * that is there before its pieces and one that comes after them.
 */
#include "game/ride/Guandao.h"

#include <gtest/gtest.h>

#include "TrackPieceFixture.h"
#include "engine/anim/Animator.h"
#include "engine/render/Renderer.h"
#include "game/ride/GuandaoTrigger.h"

namespace {

using engine::GameObject;

class GuandaoTest : public test::TrackPieceTest {
protected:
    void SetUp() override { Delays(); }

    /// A tube of `length` units in 10-unit pieces. With fed, the generator's input already has the
    /// spline (as when content sets it); otherwise only the tube gives it on its first frame.
    engine::TubeMesh& Generator(float length, bool fed) {
        // The track is straight along z, so its length is the plain distance between its ends and
        // the number of pieces follows from it: 30 units give three pieces, and so do 25.
        auto& track = Make("track").AddComponent<engine::Spline>();
        track.SetPoints({{0, 0, 0}, {0, 0, length * 0.5f}, {0, 0, length}});
        m_track = &track;
        GameObject& o = Make("generator");
        auto& input = o.AddComponent<engine::PathInput>();
        if (fed) input.SetSpline(&track);
        auto& mesh = o.AddComponent<engine::TubeMesh>();
        mesh.SetPieceLength(10.0f);
        mesh.SetMaterialPath("Materials/green");
        return mesh;
    }
    Guandao& Tube(engine::TubeMesh& mesh) {
        Guandao& tube = Make("tube").AddComponent<Guandao>();
        // The tube gets the generator, its path input and the spline separately, because with fed
        // false it is the tube that has to bring the last two together.
        tube.createMesh = &mesh;
        tube.SplinePath = mesh.Owner().GetComponent<engine::PathInput>();
        tube.spline = m_track;
        tube.controller = "Animation/guandao";
        return tube;
    }
    GuandaoTrigger& Entry(Guandao& tube) {
        GuandaoTrigger& entry = Make("entry").AddComponent<GuandaoTrigger>();
        entry.guandao = &tube;
        return entry;
    }
    static int Animating(const engine::TubeMesh& mesh) {
        int n = 0;
        for (GameObject* piece : mesh.Outputs()) {
            auto* player = piece->GetComponent<engine::Animator>();
            // The controller path is compared too, so a piece with some other animator would not
            // count.
            if (player && player->ControllerPath() == "Animation/guandao") ++n;
        }
        return n;
    }

private:
    engine::Spline* m_track = nullptr;
};

TEST_F(GuandaoTest, EntryBoostsTheRunnerAndSetsEveryPieceAnimating) {
    Peaple& runner = Runner();
    runner.speed = 12.0f;
    engine::TubeMesh& mesh = Generator(30.0f, false);
    Guandao& tube = Tube(mesh);
    GuandaoTrigger& entry = Entry(tube);
    Frames(2);
    ASSERT_EQ(mesh.Outputs().size(), 3u);
    ASSERT_EQ(tube.list.size(), 3u);
    for (const auto& piece : tube.list) {
        ASSERT_TRUE(piece);
        ASSERT_TRUE(piece->SharedMaterial());
        EXPECT_EQ(piece->SharedMaterial()->ResourcePath(), "Materials/green");
    }

    // The second touch must add nothing: the speed goes from 12 to 18 once, and one boost of 6 is
    // traced.
    Enter(entry);
    Enter(entry);
    EXPECT_TRUE(entry.IsTrigger);
    EXPECT_FLOAT_EQ(runner.GetSpeed(), 18.0f);
    EXPECT_EQ(TraceCount("boost"), 1);
    EXPECT_FLOAT_EQ(LastEvent("boost")["amount"].get<float>(), 6.0f);
    EXPECT_EQ(Animating(mesh), 3);
    // The boost is gone by now and the speed is back at exactly 12, so what was added is what is
    // taken away.
    Frames(FramesFor(2.05f));
    EXPECT_FLOAT_EQ(runner.GetSpeed(), 12.0f);
    EXPECT_EQ(Animating(mesh), 3);  // the pieces keep their animation
}

TEST_F(GuandaoTest, BeforeTheFirstRefreshTheBoostAppliesWithoutAnimation) {
    Peaple& runner = Runner();
    engine::TubeMesh& mesh = Generator(30.0f, false);
    Guandao& tube = Tube(mesh);
    // No frame has run, so the tube knows no pieces yet. The boost must not depend on them, and
    // pieces that are built later are not animated after the fact.
    tube.StartMove();
    EXPECT_FLOAT_EQ(runner.GetSpeed(), 15.0f);
    Frames(2);
    EXPECT_EQ(mesh.Outputs().size(), 3u);
    EXPECT_EQ(Animating(mesh), 0);
}

TEST_F(GuandaoTest, ATubeBuiltBeforeItsFirstFrameStillFindsItsPieces) {
    Runner();
    engine::TubeMesh& mesh = Generator(25.0f, true);
    Frames(1);  // built already, as when the map was made during a frame
    ASSERT_EQ(mesh.Outputs().size(), 3u);
    // The pieces exist before the tube does, so it cannot wait for the mesh to be built to learn
    // of them; it has to collect those already there.
    Guandao& tube = Tube(mesh);
    Frames(2);
    EXPECT_EQ(tube.list.size(), 3u);
    tube.StartMove();
    EXPECT_EQ(Animating(mesh), 3);
}

TEST_F(GuandaoTest, ARemovalDueAfterTheRideLeavesTheNextRunnerAlone) {
    Peaple& first = Runner();
    engine::TubeMesh& mesh = Generator(30.0f, false);
    Guandao& tube = Tube(mesh);
    Frames(2);
    tube.StartMove();
    // The runner goes while its boost is still due to be taken back. The wait below runs past that
    // moment, and a removal applied to whichever runner is current would pull the new one's
    // `AddSpeed` below zero.
    World().Destroy(first.Owner());
    Frames(1);
    Peaple& next = Runner();
    Frames(FramesFor(2.5f));
    EXPECT_FLOAT_EQ(next.AddSpeed, 0.0f);
}

TEST_F(GuandaoTest, TheEntryWithoutATubeIsSpentQuietly) {
    Runner();
    GuandaoTrigger& entry = Make("entry").AddComponent<GuandaoTrigger>();
    Enter(entry);
    // The flag is set even though there is no tube to start, so the entry is used up all the same.
    EXPECT_TRUE(entry.IsTrigger);
    EXPECT_EQ(TraceCount("boost"), 0);
}

}  // namespace
