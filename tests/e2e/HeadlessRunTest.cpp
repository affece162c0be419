// Runs the real program headless and checks what a player's machine would keep: the summary line,
// the save database and the outbox.
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/store/Store.h"
#include "support/Program.h"
#include "support/RuntimeTest.h"

namespace {

using test::ProgramOutput;

// Each test starts the program as its own process through RunGame, waits for it to end, and judges
// it by its exit status and by what it left behind. The JSON summary comes from standard output,
// while the trace, the outbox and save.db are read from a temporary folder belonging to that test,
// so no test sees another's save. The status is asserted before a summary is parsed, because a
// failed run need not print JSON. Frame numbers, seeds and taps files fix when input arrives,
// which lets the tests expect exact counts.
ProgramOutput RunGame(const std::string& args) {
    return test::RunProgram(args);
}

TEST(HeadlessRun, FreshStartLoadsTheFirstLevelAndReportsIt) {
    test::TempDir save;
    ProgramOutput run = RunGame("--headless --frames 5 --save-dir " + save.Path().string());
    ASSERT_EQ(run.status, 0) << run.out;
    nlohmann::json summary = nlohmann::json::parse(run.out);
    EXPECT_EQ(summary["frames"], 5);
    EXPECT_EQ(summary["level"], 1001);
    EXPECT_EQ(summary["map"], 1);
    EXPECT_EQ(summary["rides"], 1);

    auto store = engine::Store::OpenFile(save.Path() / "save.db");
    EXPECT_EQ(store->KindOf("PassAllNum"), engine::Store::Kind::Int);
    // The fallback of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(store->GetInt("PassAllNum", -1), 0);

    std::vector<nlohmann::json> outbox = test::ReadJsonLines(save.Path() / "outbox.jsonl");
    // Matches on a subset: a line counts when it holds every wanted pair, and its other fields are
    // ignored. The order of the lines does not matter.
    auto has = [&](const nlohmann::json& want) {
        for (const auto& line : outbox) {
            bool all = true;
            // contains() has to come first, since operator[] on a const json object must not be
            // given a key it lacks.
            for (auto it = want.begin(); it != want.end(); ++it)
                all = all && line.contains(it.key()) && line[it.key()] == *it;
            if (all) return true;
        }
        return false;
    };
    EXPECT_TRUE(has({{"service", "analytics"}, {"kind", "init"}}));
    EXPECT_TRUE(
        has({{"service", "analytics"}, {"kind", "progression"}, {"status", 1}, {"level", "level001"}}));
    EXPECT_TRUE(has({{"service", "social"}, {"kind", "init"}}));
    EXPECT_TRUE(has({{"service", "social"}, {"kind", "activate_app"}}));
}

TEST(HeadlessRun, SameSeedAndTapsGiveTheSameTrace) {
    test::TempDir dir;
    std::filesystem::path taps = dir.Write("taps.txt", "2 tap\n5 pause\n7 resume\n");
    // Everything but the save folder and the trace path is shared. Each run gets its own folder,
    // so the second does not start from progress the first one saved.
    std::string common = " --headless --frames 30 --seed 7 --taps " + taps.string();
    ASSERT_EQ(RunGame("--save-dir " + (dir.Path() / "a").string() + " --trace " +
                      (dir.Path() / "a.jsonl").string() + common)
                  .status,
              0);
    ASSERT_EQ(RunGame("--save-dir " + (dir.Path() / "b").string() + " --trace " +
                      (dir.Path() / "b.jsonl").string() + common)
                  .status,
              0);
    std::ifstream a(dir.Path() / "a.jsonl");
    std::ifstream b(dir.Path() / "b.jsonl");
    std::string ta((std::istreambuf_iterator<char>(a)), {});
    std::string tb((std::istreambuf_iterator<char>(b)), {});
    // Two missing traces would both read as empty strings and compare equal, so one must be shown
    // to have content.
    EXPECT_FALSE(ta.empty());
    EXPECT_EQ(ta, tb);
}

TEST(HeadlessRun, EscapeInTheTapsFileQuits) {
    test::TempDir dir;
    std::filesystem::path taps = dir.Write("taps.txt", "10 key escape\n");
    std::filesystem::path trace = dir.Path() / "trace.jsonl";
    ProgramOutput run = RunGame("--headless --save-dir " + dir.Path().string() + " --taps " + taps.string() +
                                " --trace " + trace.string());
    ASSERT_EQ(run.status, 0);
    // No --frames is given, so the key press has to end the run. Frames count from 0: the key at
    // frame 10 gives a quit event in frame 11, which makes 12 frames run.
    EXPECT_EQ(nlohmann::json::parse(run.out)["frames"], 12);
    std::vector<nlohmann::json> lines = test::ReadJsonLines(trace);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["event"], "quit");
    EXPECT_EQ(lines.back()["frame"], 11);
}

TEST(HeadlessRun, BadCommandLinesExitWithStatusTwo) {
    test::TempDir dir;
    std::filesystem::path badTaps = dir.Write("bad.txt", "1 tapp\n");
    // Besides malformed values, the cases cover --at-frame and --screenshot each given without the
    // other, and a taps file that exists but holds a misspelled action.
    const std::string cases[] = {
        "--no-such-flag",
        "--headless --frames zero",
        "--headless --screen 10x",
        "--headless --taps " + (dir.Path() / "missing.txt").string(),
        "--headless --frames 3 --save-dir " + dir.Path().string() + " --taps " + badTaps.string(),
        "--headless --at-frame 3",
        "--headless --screenshot shot.png",
        "--headless --screenshot shot.png --at-frame -1",
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        EXPECT_EQ(RunGame(args).status, 2);
    }
}

TEST(HeadlessRun, ShippedContentChecksClean) {
    ProgramOutput run = RunGame("--check-content");
    EXPECT_EQ(run.status, 0) << run.out;
}

}  // namespace

namespace {

TEST(HeadlessRun, StartPressPlaysTheButtonSoundOverTheMusic) {
    test::TempDir dir;
    std::filesystem::path taps = dir.Write("taps.txt", "5 tap\n");
    std::filesystem::path trace = dir.Path() / "trace.jsonl";
    ProgramOutput run = RunGame("--headless --frames 30 --save-dir " + dir.Path().string() + " --taps " +
                                taps.string() + " --trace " + trace.string());
    ASSERT_EQ(run.status, 0);
    int music = 0;
    int buttons = 0;
    for (const auto& line : test::ReadJsonLines(trace)) {
        if (line["event"] == "music" && line["name"] == "bg" && line["action"] == "play") ++music;
        // The event is tested first, so key and id are looked up only on sound lines; lines of
        // other kinds need not have them.
        if (line["event"] == "sound" && line["key"] == "Common:button" && line["id"].get<int>() > 0)
            ++buttons;
    }
    EXPECT_EQ(music, 1);
    EXPECT_EQ(buttons, 1);
}

}  // namespace

namespace {

TEST(HeadlessRun, AutoplayReplaysThroughTheResultScreen) {
    test::TempDir save;
    std::filesystem::path trace = save.Path() / "trace.jsonl";
    ProgramOutput run = RunGame("--headless --autoplay --rides 3 --save-dir " + save.Path().string() +
                                " --trace " + trace.string());
    ASSERT_EQ(run.status, 0) << run.out;
    nlohmann::json summary = nlohmann::json::parse(run.out);
    EXPECT_EQ(summary["rides"], 3);

    int loads = 0;
    std::vector<bool> wins;
    for (const auto& line : test::ReadJsonLines(trace)) {
        if (line["event"] == "level_load") ++loads;
        if (line["event"] == "result_screen") wins.push_back(line["win"].get<bool>());
    }
    EXPECT_EQ(loads, 3);
    // Comparing the whole vector checks the number of result screens and their outcomes together.
    EXPECT_EQ(wins, std::vector<bool>({false, false, false}));

    std::vector<int> statuses;
    for (const auto& line : test::ReadJsonLines(save.Path() / "outbox.jsonl")) {
        if (line["kind"] == "progression") {
            EXPECT_EQ(line["level"], "level001");
            statuses.push_back(line["status"].get<int>());
        }
    }
    // The order matters: each of the three rides adds a 1 and then a 3, so a ride reported twice
    // or left unclosed breaks the sequence.
    EXPECT_EQ(statuses, std::vector<int>({1, 3, 1, 3, 1, 3}));

    auto store = engine::Store::OpenFile(save.Path() / "save.db");
    EXPECT_EQ(summary["diamonds_saved"], store->GetInt("diamond", -1));
    // Rules out the summary and the save agreeing only because both are 0, or both -1 for a
    // missing key.
    EXPECT_GT(store->GetInt("diamond", -1), 0);
}

}  // namespace
