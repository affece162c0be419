/*
 * Checks how trace events become JSON lines, and when nothing is recorded. The first tests build a
 * trace by hand, open a file, set the frame and add events, then compare the file byte for byte.
 * The last test reads events from the trace that a running engine keeps in memory, where the
 * frames that were run set the number.
 */
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "support/RuntimeTest.h"

namespace {

using Fields = engine::Trace::Fields;

// Binary mode keeps line ends as they were written. A file that cannot be opened gives an empty
// string, which then fails the comparison in the caller.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Trace, WritesOneLinePerEventWithFrameAndEventFirstAndFieldsInTheirOrder) {
    test::TempDir dir;
    std::filesystem::path file = dir.Path() / "trace.jsonl";
    {
        // The trace lives in an inner scope so that it is destroyed, and its file finished, before
        // ReadAll looks at it.
        engine::Trace trace;
        std::string error;
        ASSERT_TRUE(trace.OpenFile(file, &error)) << error;
        trace.SetFrame(12);
        trace.Event("ride_start");
        trace.SetFrame(13);
        Fields pass;
        pass["right"] = true;
        pass["rope_color"] = 2;
        pass["runner_color"] = 1;
        pass["fever"] = false;
        trace.Event("pass", pass);
        trace.Event("land", Fields{{"row", "left"}, {"pipe", 3}});
        EXPECT_EQ(trace.Count("pass"), 1);
        EXPECT_EQ(trace.Count("jump"), 0);
    }
    EXPECT_EQ(ReadAll(file),
              "{\"frame\":12,\"event\":\"ride_start\"}\n"
              "{\"frame\":13,\"event\":\"pass\",\"right\":true,\"rope_color\":2,\"runner_color\":1,\"fever\":"
              "false}\n"
              "{\"frame\":13,\"event\":\"land\",\"row\":\"left\",\"pipe\":3}\n");
}

TEST(Trace, IsOffWithoutAFileOrMemoryAndRecordsNothing) {
    engine::Trace trace;
    EXPECT_FALSE(trace.On());
    trace.Event("tap");
    EXPECT_EQ(trace.Count("tap"), 0);
    EXPECT_TRUE(trace.Events().empty());
}

TEST(Trace, AnUnwritableFileIsReportedWithItsName) {
    engine::Trace trace;
    std::string error;
    EXPECT_FALSE(trace.OpenFile("/nonexistent-dir/trace.jsonl", &error));
    EXPECT_NE(error.find("/nonexistent-dir/trace.jsonl"), std::string::npos) << error;
    EXPECT_FALSE(trace.On());
}

class TraceInRuntime : public test::RuntimeTest {};

TEST_F(TraceInRuntime, EventsCarryTheFrameNumberCountedFromZero) {
    Frames(1);
    Rt().GetTrace().Event("tap", Fields{{"x", 1}, {"y", 2}});
    Frames(4);
    Rt().GetTrace().Event("quit");
    // One frame has run before the tap, numbered 0, and four more end with number 4, so an event
    // between frames carries the number of the last one run.
    const auto& events = Rt().GetTrace().Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].dump(), "{\"frame\":0,\"event\":\"tap\",\"x\":1,\"y\":2}");
    EXPECT_EQ(events[1].dump(), "{\"frame\":4,\"event\":\"quit\"}");
}

}  // namespace
