// Rides the real levels with the real program: the start tap alone, the autoplay bot, and the plot
// of a level from above.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/store/Store.h"
#include "support/Program.h"
#include "support/RuntimeTest.h"

namespace {

constexpr int kFps = 60;

struct ProgramRun {
    int status = -1;
    nlohmann::json summary;
    std::vector<nlohmann::json> trace;
};

// Runs the program headless with a fresh save folder and a trace; the summary is its last line.
ProgramRun Ride(const test::TempDir& dir, const std::string& args) {
    const std::filesystem::path trace = dir.Path() / "trace.jsonl";
    const test::ProgramOutput output =
        test::RunProgram("--headless --save-dir " + (dir.Path() / "save").string() + " --trace " +
                         trace.string() + " " + args);
    ProgramRun run;
    run.status = output.status;
    if (run.status == 0) run.summary = nlohmann::json::parse(output.out);
    run.trace = test::ReadJsonLines(trace);
    return run;
}

int StatusOf(const std::string& args) {
    const int raw = std::system((std::string(PIPESKATE_BINARY) + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::vector<nlohmann::json> EventsNamed(const ProgramRun& run, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& e : run.trace) {
        if (e["event"] == name) out.push_back(e);
    }
    return out;
}

// The frame in which the fever gauge would fill from the passes of a ride (+1 a right pass, -10 a
// wrong one, never below 0; fever on the right pass after 300), or -1 when it never does. Passes made
// in fever leave the gauge alone.
long FeverFrame(const ProgramRun& run) {
    int gauge = 0;
    for (const auto& e : EventsNamed(run, "pass")) {
        if (e.value("fever", false)) return -1;
        gauge = e["right"] ? gauge + 1 : std::max(gauge - 10, 0);
        if (gauge >= 301) return e["frame"].get<long>();
    }
    return -1;
}

TEST(Ride, TheStartTapAloneRidesTheFirstPipeOffItsEnd) {
    test::TempDir dir;
    const std::filesystem::path taps = dir.Write("taps.txt", "30 tap\n");
    ProgramRun run = Ride(dir, "--until-result --taps " + taps.string());
    ASSERT_EQ(run.status, 0);

    EXPECT_EQ(EventsNamed(run, "ride_start").size(), 1u);
    EXPECT_TRUE(EventsNamed(run, "jump").empty()) << "the start tap must not also jump";
    std::vector<nlohmann::json> deaths = EventsNamed(run, "death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["cause"], "end");
    EXPECT_EQ(deaths[0]["row"], "right");
    EXPECT_EQ(deaths[0]["pipe"], 0);
    std::vector<nlohmann::json> results = EventsNamed(run, "result_screen");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["frame"].get<int>(), deaths[0]["frame"].get<int>() + 2 * kFps);

    EXPECT_EQ(run.summary["outcome"], "fail");
    EXPECT_EQ(run.summary["result_frame"], results[0]["frame"]);
    // The run ends in the frame the result screen is asked for.
    EXPECT_EQ(run.summary["frames"].get<int>(), results[0]["frame"].get<int>() + 1);
    EXPECT_EQ(run.summary["finished"], false);
    EXPECT_EQ(run.summary["rides"], 1);
}

struct LevelCase {
    int level;
    int map;
};

class BotRide : public ::testing::TestWithParam<LevelCase> {};

TEST_P(BotRide, RidesTheLevelToItsEnd) {
    const LevelCase c = GetParam();
    test::TempDir dir;
    ProgramRun run = Ride(dir, "--autoplay --until-result --level " + std::to_string(c.level));
    ASSERT_EQ(run.status, 0);
    const nlohmann::json& s = run.summary;
    EXPECT_EQ(s["level"], c.level);
    EXPECT_EQ(s["map"], c.map);
    EXPECT_EQ(s["outcome"], "fail");
    EXPECT_EQ(s["finished"], true) << s.dump();
    EXPECT_GT(s["passes_right"].get<int>(), 0);
    // Every wrong rope can be dodged, and the bot sees what a player sees: a clean ride is possible.
    EXPECT_EQ(s["passes_wrong"].get<int>(), 0);
    EXPECT_GE(s["diamonds_picked"].get<int>(), 1);

    for (const char* piece : {"door", "boost", "launch"}) {
        EXPECT_FALSE(EventsNamed(run, piece).empty()) << "no " << piece << " in the ride";
    }
    std::vector<nlohmann::json> deaths = EventsNamed(run, "death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["cause"], "end");

    // Played well, a level takes 40 to 90 seconds from the start to the end of its last pipe, and
    // fills the fever gauge on the way, with time left to enjoy it.
    std::vector<nlohmann::json> starts = EventsNamed(run, "ride_start");
    ASSERT_EQ(starts.size(), 1u);
    const long start = starts[0]["frame"].get<long>();
    const long end = deaths[0]["frame"].get<long>();
    EXPECT_GE(end - start, 40 * kFps);
    EXPECT_LE(end - start, 90 * kFps);
    // The HUD's own fever if it has one, else the gauge worked out from the passes.
    std::vector<nlohmann::json> fevers = EventsNamed(run, "fever_start");
    const long fever = fevers.empty() ? FeverFrame(run) : fevers[0]["frame"].get<long>();
    EXPECT_GT(fever, start) << "the gauge never fills";
    EXPECT_LT(fever, end - 10 * kFps);
}

INSTANTIATE_TEST_SUITE_P(Levels, BotRide, ::testing::Values(LevelCase{1001, 1}, LevelCase{1002, 2}),
                         [](const auto& param) { return "level" + std::to_string(param.param.level); });

TEST(Ride, LevelFlagLeavesTheSaveAsItIs) {
    test::TempDir dir;
    ProgramRun run = Ride(dir, "--frames 5 --level 1002");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.summary["level"], 1002);
    EXPECT_EQ(run.summary["map"], 2);
    // A fresh start without the flag writes PassAllNum; with it the progress is neither read nor written.
    auto store = engine::Store::OpenFile(dir.Path() / "save" / "save.db");
    EXPECT_FALSE(store->KindOf("PassAllNum").has_value());
    EXPECT_FALSE(store->KindOf("LevelId").has_value());
}

// Width and height of a PNG file from its header, or (0, 0) when it is not one.
std::pair<int, int> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!in || !std::equal(signature, signature + 8, head) || std::string(head + 12, head + 16) != "IHDR")
        return {0, 0};
    auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    return {be32(16), be32(20)};
}

TEST(Ride, PlotLevelWritesAPngEightHundredPixelsWide) {
    test::TempDir dir;
    const std::filesystem::path png = dir.Path() / "level.png";
    ProgramRun run = Ride(dir, "--plot-level 1002 " + png.string());
    ASSERT_EQ(run.status, 0);
    const auto [width, height] = PngSize(png);
    EXPECT_EQ(width, 800);
    // Strips of a hundred units, one below the other, and the legend: a level of 830 units makes nine.
    EXPECT_GT(height, 9 * 60);
    EXPECT_LT(height, 9 * 300);
    // Nothing is ridden for a plot without the bot.
    EXPECT_TRUE(EventsNamed(run, "ride_start").empty());
}

TEST(Ride, BadRideFlagsExitWithStatusTwo) {
    test::TempDir dir;
    const std::string save = " --save-dir " + dir.Path().string();
    for (const std::string& args :
         {std::string("--headless --level 1003"), std::string("--headless --level first"),
          std::string("--plot-level 999 x.png"), std::string("--plot-level 1001")}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(StatusOf(args + save), 2);
    }
}

}  // namespace
