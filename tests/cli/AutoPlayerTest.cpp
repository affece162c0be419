// The autoplay bot on small made-up levels, one situation each: it has to switch rows, dodge, choose
// its colour or keep still, and it may only ever press the pointer.
#include "cli/AutoPlayer.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/app/GameManger.h"
#include "support/GeneratedMap.h"
#include "support/RuntimeTest.h"

namespace {

using nlohmann::json;

constexpr float kRowOffset = 1.75f;
constexpr float kRopeOffset = 1.0f;
constexpr float kRopeSpacing = 1.25f;
constexpr int kYellow = 0;
constexpr int kOrange = 4;

// A straight pipe along z; colours: (z, colour) pairs, each holding from its z on.
struct PipeSpec {
    char row;
    float z0, z1;
    std::vector<std::pair<float, int>> colours = {{0.0f, kYellow}};
};

float RowX(char row) {
    return row == 'R' ? kRowOffset : -kRowOffset;
}

json PipeNode(const PipeSpec& spec, int index) {
    // Lengths are whole units not 1 more than a multiple of 5, so no rope stands at a pipe's very end.
    const int count = static_cast<int>(std::floor((spec.z1 - spec.z0 - kRopeOffset) / kRopeSpacing)) + 1;
    json ranges = json::array();
    for (int i = 0; i < count; ++i) {
        const float z = spec.z0 + kRopeOffset + kRopeSpacing * static_cast<float>(i);
        int colour = spec.colours.front().second;
        for (const auto& [from, c] : spec.colours) {
            if (z >= from) colour = c;
        }
        if (!ranges.empty() && ranges.back()[2] == colour) {
            ranges.back()[1] = i;
        } else {
            ranges.push_back({i, i, colour});
        }
    }
    return test::StraightPipe(spec.row, index, RowX(spec.row), spec.z0, spec.z1,
                              test::PipeRopes{kRopeOffset, kRopeSpacing, ranges});
}

json MapJson(const std::vector<PipeSpec>& pipes, json pieces) {
    json right = json::array();
    json left = json::array();
    for (const PipeSpec& p : pipes) {
        json& row = p.row == 'R' ? right : left;
        row.push_back(PipeNode(p, static_cast<int>(row.size())));
    }
    return test::MapObject(std::move(right), std::move(left), std::move(pieces));
}

json Piece(const std::string& templ, char row, float z, float turn = 0.0f) {
    return {{"template", templ}, {"position", {RowX(row), 0, z}}, {"rotation", {0, turn, 0}}};
}

class AutoPlayerTest : public test::RuntimeTest {
protected:
    // Plays the game with the bot on a copy of the real content whose first level is this map, until
    // the result screen is asked for (or a minute has gone by).
    void Ride(const json& map) {
        std::filesystem::copy(
            test::RealAssets(), m_assets.Path(),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        m_assets.Write("Prefab/Map/map1.json", map.dump());
        engine::RuntimeConfig config = DefaultConfig();
        config.assetsRoot = m_assets.Path();
        Restart(config);
        GameManger::StartLevelOverride = GameManger::kFirstLevelId;
        ASSERT_TRUE(Rt().OpenSceneNow("Startup"));
        AutoPlayer bot(Rt());
        for (int frame = 0; frame < 60 * 60 && Named("result_screen").empty(); ++frame)
            Frames(1);
        m_presses = bot.Presses();
    }

    std::vector<json> Named(const std::string& name) {
        std::vector<json> out;
        for (const auto& e : Rt().GetTrace().Events()) {
            if (e["event"] == name) out.push_back(e);
        }
        return out;
    }
    int Count(const std::string& name, const std::string& field, const json& value) {
        int n = 0;
        for (const json& e : Named(name))
            n += e.value(field, json()) == value ? 1 : 0;
        return n;
    }
    // How the ride ended: "cause row pipe".
    std::string End() {
        const std::vector<json> deaths = Named("death");
        if (deaths.size() != 1) return "no single end (" + std::to_string(deaths.size()) + ")";
        const json& d = deaths.front();
        return d["cause"].get<std::string>() + " " + d["row"].get<std::string>() + " " +
               std::to_string(d["pipe"].get<int>());
    }

    test::TempDir m_assets;
    int m_presses = 0;
};

TEST_F(AutoPlayerTest, JumpsAcrossBeforeItsPipeEnds) {
    Ride(MapJson({{'R', 0, 40}, {'L', 32, 80}}, json::array()));
    EXPECT_EQ(End(), "end left 0");
    EXPECT_EQ(Count("jump", "kind", "across"), 1);
    EXPECT_EQ(Count("pass", "right", false), 0);
    // The start press, then one tap.
    EXPECT_EQ(m_presses, 2);
}

TEST_F(AutoPlayerTest, KeepsStillWithNothingToGain) {
    // The left pipe ends first: crossing over would only end the ride sooner.
    Ride(MapJson({{'R', 0, 60}, {'L', 10, 50}}, json::array()));
    EXPECT_EQ(End(), "end right 0");
    EXPECT_TRUE(Named("jump").empty());
    EXPECT_EQ(m_presses, 1);
}

TEST_F(AutoPlayerTest, LeavesTheRowOfAGear) {
    Ride(MapJson({{'R', 0, 80}, {'L', 10, 80}}, json::array({Piece("Prefab/Pieces/gear", 'R', 45)})));
    EXPECT_EQ(End(), "end left 0");
}

TEST_F(AutoPlayerTest, GetsOutOfTheWayOfATrain) {
    // The train waits at 90 facing the runner and rolls at it once it comes within 30.
    Ride(MapJson({{'R', 0, 100}, {'L', 10, 100}}, json::array({Piece("Prefab/Pieces/train", 'R', 90, 180)})));
    EXPECT_EQ(End(), "end left 0");
}

TEST_F(AutoPlayerTest, RidesTheRowOfItsColour) {
    // Both pipes run to 80; from 30 on the right one is orange, the left one yellow all along.
    Ride(MapJson({{'R', 0, 80, {{0, kYellow}, {30, kOrange}}}, {'L', 10, 80}}, json::array()));
    EXPECT_EQ(End(), "end left 0");
    EXPECT_EQ(Count("pass", "right", false), 0);
    EXPECT_GT(Count("pass", "right", true), 40);
}

TEST_F(AutoPlayerTest, LetsASpringCarryItOverAGap) {
    json launch = {{"type", "Spring"}, {"Target", "pieces/target"}, {"spline", "rightPipe/R1"}};
    json trigger = {
        {"type", "BoxCollider"}, {"trigger", true}, {"center", {0, 0.8, 0}}, {"size", {1.6, 1.0, 1.0}}};
    json spring = {
        {"name", "spring"}, {"position", {RowX('R'), 0, 33}}, {"components", json::array({launch, trigger})}};
    json target = {{"name", "target"}, {"position", {RowX('R'), 0, 58}}};
    Ride(MapJson({{'R', 0, 40}, {'R', 55, 90}}, json::array({spring, target})));
    EXPECT_EQ(Named("launch").size(), 1u);
    EXPECT_EQ(End(), "end right 1");
    EXPECT_TRUE(Named("jump").empty());
}

}  // namespace
