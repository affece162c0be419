// The game plays the same game from build to build: the bot's rides of both levels and a three-ride
// run write traces byte for byte equal to the ones recorded in tests/e2e/traces. A change meant to
// change play records them anew with scripts/record-traces.sh.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/Program.h"
#include "support/RuntimeTest.h"

namespace {

struct TraceCase {
    const char* name;
    const char* args;
};

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first line where the two texts differ (1-based), with both versions of it.
std::string FirstDifference(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, x));
        const bool moreB = static_cast<bool>(std::getline(b, y));
        if (!moreA && !moreB) return "no line differs";
        if (!moreA || !moreB || x != y) {
            return "line " + std::to_string(line) + "\n  recorded: " + (moreA ? x : "<end>") +
                   "\n  now:      " + (moreB ? y : "<end>");
        }
    }
}

class TraceFixture : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TraceFixture, MatchesTheRecordedTrace) {
    const TraceCase c = GetParam();
    test::TempDir dir;
    const std::filesystem::path trace = dir.Path() / "trace.jsonl";
    const test::ProgramOutput run =
        test::RunProgram(std::string("--headless --seed 1 --save-dir ") + (dir.Path() / "save").string() +
                         " --trace " + trace.string() + " " + c.args);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string want = ReadAll(std::filesystem::path(PIPESKATE_SOURCE_DIR) / "tests/e2e/traces" /
                                     (std::string(c.name) + ".jsonl"));
    ASSERT_FALSE(want.empty()) << "no recorded trace for " << c.name;
    const std::string got = ReadAll(trace);
    EXPECT_TRUE(got == want) << c.name << ": " << FirstDifference(want, got);
}

INSTANTIATE_TEST_SUITE_P(Rides, TraceFixture,
                         ::testing::Values(TraceCase{"level1001", "--autoplay --until-result --level 1001"},
                                           TraceCase{"level1002", "--autoplay --until-result --level 1002"},
                                           TraceCase{"rides3", "--autoplay --rides 3"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
