/*
 * Checks how a map picks the pipe nearest to the runner, gathers its rows, makes the runner and
 * passes fever on to its pipes. The tests build a live map with MakeMap, which fills the right row
 * from its first list and the left row from its second. The static calls work through Map::Inst,
 * so once that map is destroyed and a frame has run they find nothing. The runner does not exist
 * right after MakeMap; the first frame makes it.
 */
#include "game/ride/Map.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RideTest.h"
#include "engine/core/Log.h"
#include "engine/spline/PathFollower.h"
#include "game/ride/CameraManager.h"
#include "game/ride/ChaseCamera.h"
#include "game/ride/Rope.h"

namespace {

using Color = MaterialManager::ColorType;
using test::StraightPipe;

class MapTest : public test::RideTest {};

// A pipe along +z at sideways offset x, standing `y` above the runner's height.
StraightPipe Along(float x, float y = 0.0f) {
    return {{x, y, 0}, {x, y, 40}};
}

TEST_F(MapTest, TheNearestReachablePipeOfARowWins) {
    struct Case {
        const char* name;
        std::vector<StraightPipe> row;
        int expected;  // index in the row, -1 for none
    };
    // Distances from the probe are plain offsets: Along(-7) is 7 away and out of reach, while
    // Along(0, -4.5f) is 4.5 below and wins with index 1. In a tie the pipe met first stays, so
    // offsets of 3, -3 and 3 up give index 0.
    const Case cases[] = {
        {"the nearer of two", {Along(-4), Along(-3)}, 1},
        {"equal distances: the earlier pipe", {Along(-3), Along(3)}, 0},
        {"equal distances, other order", {Along(3), Along(-3), Along(0, 3)}, 0},
        {"exactly MaxDistance counts", {Along(-5)}, 0},
        {"farther than MaxDistance is ignored, even alone", {Along(-5.01f)}, -1},
        {"one out of reach, one in", {Along(-7), Along(0, -4.5f)}, 1},
        {"an empty row", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(DefaultConfig());
        Map& map = MakeMap({Along(0)}, c.row);
        engine::GameObject& people = Make("people");
        // Halfway along the 40 long pipes, so the nearest point lies straight across and no pipe
        // end affects the distance.
        people.GetTransform().SetPosition({0, 0, 20});
        engine::Spline* found = Map::GetLeftNearPipe(people);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : map.leftPipeList[c.expected]->spline.Get());
        EXPECT_EQ(map.GetNearPipe(people, map.leftPipeList), found);
    }
}

TEST_F(MapTest, MaxDistanceComesFromTheMap) {
    // 7 is beyond the default reach of 5, so the first lookup finds nothing. Raising the limit to
    // 7 brings the pipe in at the next call, as the limit itself still counts.
    Map& map = MakeMap({Along(0)}, {Along(-7)});
    engine::GameObject& people = Make("people");
    people.GetTransform().SetPosition({0, 0, 20});
    EXPECT_EQ(Map::GetLeftNearPipe(people), nullptr);
    map.MaxDistance = 7.0f;
    EXPECT_EQ(Map::GetLeftNearPipe(people), map.leftPipeList[0]->spline.Get());
    EXPECT_EQ(Map::GetRightNearPipe(people), map.rightPipeList[0]->spline.Get());
}

TEST_F(MapTest, WithoutALiveMapThereIsNoPipeAndFeverDoesNothing) {
    engine::GameObject& people = Make("people");
    EXPECT_EQ(Map::GetLeftNearPipe(people), nullptr);
    EXPECT_EQ(Map::GetRightNearPipe(people), nullptr);
    Map::Fever();
    Map::StopFever();

    MakeMap({Along(0)}, {Along(-3)});
    World().Destroy(Map::Inst->Owner());
    Frames(1);
    EXPECT_FALSE(Map::Inst);
    EXPECT_EQ(Map::GetLeftNearPipe(people), nullptr);
    // Tried again here because Inst once held a map: a handle gone empty must act like one never
    // set.
    Map::Fever();
}

TEST_F(MapTest, RowsHoldTheActivePipesInSceneOrder) {
    // The third field switches the middle pipe off. It gets no place in the row, yet the names
    // keep the numbers of the list, so the row holds rightPipe0 and rightPipe2.
    Map& map = MakeMap({Along(0), {Along(1).from, Along(1).to, false}, Along(2)}, {Along(-3)});
    ASSERT_EQ(map.rightPipeList.size(), 2u);
    EXPECT_EQ(map.rightPipeList[0]->Owner().Name(), "rightPipe0");
    EXPECT_EQ(map.rightPipeList[1]->Owner().Name(), "rightPipe2");
    ASSERT_EQ(map.leftPipeList.size(), 1u);
    EXPECT_EQ(Map::Inst.Get(), &map);
}

TEST_F(MapTest, TheFirstFrameMakesTheRunnerAtTheStartOfTheFirstRightPipe) {
    MakeMaterials();
    engine::GameObject& rig = MakeCameraRig();
    // The first pipe begins at (2, 1, 5), so a runner left at the origin would be noticed.
    Map& map = MakeMap({{{2, 1, 5}, {2, 1, 45}}, Along(-10)}, {Along(-3)}, Color::orange);
    EXPECT_FALSE(Peaple::peaple);
    Frames(1);
    ASSERT_TRUE(Peaple::peaple);
    Peaple& runner = *Peaple::peaple;
    EXPECT_EQ(runner.Owner().Parent(), &map.Owner());
    EXPECT_EQ(runner.color, Color::orange);
    EXPECT_EQ(runner.peopleSMR->SharedMaterial(), colours[4]);
    EXPECT_EQ(runner.Controller->GetSpline(), map.rightPipeList[0]->spline.Get());
    EXPECT_FLOAT_EQ(runner.Controller->Position(), 0.0f);
    EXPECT_TRUE(runner.IsRight);
    EXPECT_EQ(runner.state, Peaple::State::ski);
    EXPECT_FALSE(runner.IsStart);
    const glm::vec3 at = runner.GetTransform().Position();
    EXPECT_NEAR(at.x, 2.0f, 1e-4f);
    EXPECT_NEAR(at.y, 1.0f, 1e-4f);
    EXPECT_NEAR(at.z, 5.0f, 1e-4f);
    // The camera follows the runner's camera-target node and looks at its body.
    auto* chase = rig.GetComponent<ChaseCamera>();
    EXPECT_EQ(chase->lookAtTarget.Get(), runner.people.Get());
    EXPECT_EQ(chase->moveTarget.Get(), runner.cameraTarget.Get());
    EXPECT_EQ(chase->rollTarget.Get(), runner.cameraTarget.Get());
    // The runner goes with its map.
    World().Destroy(map.Owner());
    Frames(1);
    EXPECT_FALSE(Peaple::peaple);
}

TEST_F(MapTest, AMapWithoutARightPipeReportsItAndLeavesTheRunnerUnplaced) {
    engine::LogRecorder log;
    MakeMap({}, {Along(-3)});
    Frames(1);
    ASSERT_TRUE(Peaple::peaple);
    // The runner is made all the same, but with no pipe to ride it has no follower.
    EXPECT_EQ(Peaple::peaple->Controller.Get(), nullptr);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines().back().text.find("map"), std::string::npos);
}

TEST_F(MapTest, FeverVisitsTheRightRowBeforeTheLeftRow) {
    Map& map = MakeMap({Along(0)}, {Along(-3)});
    // One rope on both pipes: as the right pipe's first rope it starts at hue 1, as the left pipe's
    // second at 359/360. The call that comes last decides.
    auto& shared = Make("shared").AddComponent<Rope>();
    auto& other = Make("other").AddComponent<Rope>();
    map.rightPipeList[0]->RopeList = {&shared};
    map.leftPipeList[0]->RopeList = {&other, &shared};
    Map::Fever();
    // With the rows visited the other way round, the right pipe would come last and leave the hue
    // at 1.
    EXPECT_FLOAT_EQ(shared.h, 359.0f / 360.0f);
    EXPECT_TRUE(map.rightPipeList[0]->IsFever);
    EXPECT_TRUE(map.leftPipeList[0]->IsFever);
    Map::StopFever();
    EXPECT_FALSE(map.rightPipeList[0]->IsFever);
    EXPECT_FALSE(map.leftPipeList[0]->IsFever);
}

}  // namespace
