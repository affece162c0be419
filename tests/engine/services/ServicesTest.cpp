/*
 * Checks the outbox, which takes one JSON object per line, and the analytics and social clients
 * that write into it. The outbox tests work on real files in a scratch folder and read the bytes
 * back; most client tests use an in-memory outbox and compare the dumped lines, so key order and
 * number format count too. Social initialisation is the one step with a delay: Initialize only
 * queues a request, and the next Poll writes its line and runs the callbacks. Reports and events
 * are written at once, before or after initialisation.
 */
#include "engine/services/AnalyticsClient.h"
#include "engine/services/Outbox.h"
#include "engine/services/SocialClient.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards; unique per process so parallel runs never meet.
class ScratchDir {
public:
    // Needs a running test, since current_test_info() is null outside one. The name is the same
    // for each folder a test makes, so a test that loops over cases must let one go before it
    // makes the next.
    ScratchDir() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = fs::path(::testing::TempDir()) /
                 ("pipeskate-services-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        // A folder left by a crashed run whose process id came round again would otherwise bring
        // old lines into the test.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~ScratchDir() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor, which would end the whole test run.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    // A copy would remove the folder while the first object still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// A file that is missing reads as empty text, so a test that expects an empty file cannot tell the
// two apart.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the content. The stream is a temporary and closes at the end of the statement, so the
// text is in the file before an outbox opens it. The parent folder must exist, or nothing is
// written and no error shows.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Only lines held in memory appear here; an outbox that reaches its file yields an empty list.
std::vector<std::string> Dumped(const Outbox& outbox) {
    std::vector<std::string> texts;
    for (const Outbox::Line& line : outbox.Lines())
        texts.push_back(line.dump());
    return texts;
}

// The keys are dumped in the order they are set, so swapping these two assignments would break the
// expected texts.
Outbox::Line Event(int n) {
    Outbox::Line line;
    line["service"] = "test";
    line["n"] = n;
    return line;
}

TEST(Outbox, AppendsAcrossInstancesAndIsOnDiskWithoutClose) {
    ScratchDir dir;
    // Neither "save" nor "nested" exists yet, so opening has to create both.
    const fs::path file = dir.Path() / "save" / "nested" / Outbox::kFileName;

    std::optional<Outbox> first = Outbox::ToFile(file);
    ASSERT_TRUE(first->IsWritingToFile());
    first->Append(Event(1));
    // Still open: the line must already be in the file, not waiting in a buffer.
    EXPECT_EQ(ReadText(file), "{\"service\":\"test\",\"n\":1}\n");

    // Two outboxes hold the same file open. The third line comes from the first one again and must
    // land behind the second's, so each write goes to the current end and not to a remembered
    // position.
    Outbox second = Outbox::ToFile(file);
    second.Append(Event(2));
    first->Append(Event(3));
    EXPECT_EQ(
        ReadText(file),
        "{\"service\":\"test\",\"n\":1}\n{\"service\":\"test\",\"n\":2}\n{\"service\":\"test\",\"n\":3}\n");

    // What reached the file is not held in memory as well: a long run would grow by every line.
    EXPECT_TRUE(first->Lines().empty());
    EXPECT_TRUE(second.Lines().empty());
}

// A line counts as complete only with its newline. In the first case 32 bytes are cut back to the
// 25 of the first line; in the second there is no newline, so nothing is kept; the third is whole
// and stays as it is.
TEST(Outbox, ATornLastLineIsCutOffWhenOpened) {
    const struct {
        const char* before;
        const char* kept;
    } kCases[] = {
        {"{\"service\":\"test\",\"n\":1}\n{\"servi", "{\"service\":\"test\",\"n\":1}\n"},
        {"{\"servi", ""},
        {"{\"service\":\"test\",\"n\":1}\n", "{\"service\":\"test\",\"n\":1}\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.before);
        ScratchDir dir;
        const fs::path file = dir.Path() / Outbox::kFileName;
        WriteText(file, c.before);
        ::testing::internal::CaptureStderr();
        // The cut happens on opening, before any append, so the capture needs to enclose only this
        // call.
        Outbox outbox = Outbox::ToFile(file);
        const std::string warning = ::testing::internal::GetCapturedStderr();
        // The warning must appear exactly when something was cut: a whole file opens silently.
        EXPECT_EQ(warning.find("cut off a torn last line") != std::string::npos,
                  std::string(c.before) != c.kept)
            << warning;
        // The new line starts on its own, not glued to the torn rest, which would spoil both.
        EXPECT_TRUE(outbox.Append(Event(2)));
        EXPECT_EQ(ReadText(file), std::string(c.kept) + "{\"service\":\"test\",\"n\":2}\n");
    }
}

// Both paths fail by their kind and not by permissions, so the outcome is the same for a user who
// may write everywhere.
TEST(Outbox, UnwritablePathWarnsOnceAndKeepsLinesInMemory) {
    struct Case {
        const char* label;
        std::function<fs::path(const fs::path& dir)> makePath;
        const char* reason;
    };
    const Case cases[] = {
        {"parent is a regular file",
         [](const fs::path& dir) {
             WriteText(dir / "blocker", "x");
             return dir / "blocker" / Outbox::kFileName;
         },
         "Not a directory"},
        {"path is a folder",
         [](const fs::path& dir) {
             fs::create_directories(dir / "folder");
             return dir / "folder";
         },
         "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir dir;
        const fs::path path = c.makePath(dir.Path());

        ::testing::internal::CaptureStderr();
        // Opening does not throw on a bad path; the outbox falls back to memory, and the two
        // appends below must not repeat the warning.
        Outbox outbox = Outbox::ToFile(path);
        outbox.Append(Event(1));
        outbox.Append(Event(2));
        const std::string warnings = ::testing::internal::GetCapturedStderr();

        EXPECT_FALSE(outbox.IsWritingToFile());
        // One newline in the captured text means one warning for the opening and both appends
        // together.
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
        EXPECT_NE(warnings.find(path.string()), std::string::npos) << warnings;
        EXPECT_NE(warnings.find(c.reason), std::string::npos) << warnings;
        EXPECT_EQ(Dumped(outbox),
                  (std::vector<std::string>{R"({"service":"test","n":1})", R"({"service":"test","n":2})"}));
    }
}

// The byte FF never occurs in UTF-8, and C3 opens a two-byte character whose second byte is
// absent. Each becomes the replacement character, EF BF BD, and the text around it stays.
TEST(Outbox, BytesThatAreNotUtf8AreReplacedInsteadOfThrowing) {
    ScratchDir dir;
    const fs::path file = dir.Path() / Outbox::kFileName;
    Outbox outbox = Outbox::ToFile(file);
    SocialClient social(outbox);

    social.LogAppEvent("bad\xFFname", {{"content_type", std::string("\xC3")}});

    const std::string expected =
        "{\"service\":\"social\",\"kind\":\"app_event\",\"name\":\"bad\xEF\xBF\xBDname\","
        "\"parameters\":{\"content_type\":\"\xEF\xBF\xBD\"}}";
    EXPECT_EQ(ReadText(file), expected + "\n");
    // Kept in memory alike when there is no file.
    Outbox memory = Outbox::InMemory();
    SocialClient(memory).LogAppEvent("bad\xFFname", {{"content_type", std::string("\xC3")}});
    ASSERT_EQ(memory.Lines().size(), 1u);
    // A plain dump() throws on broken UTF-8 by default, so the bytes must have been replaced
    // before the line was stored, not just while writing a file.
    EXPECT_EQ(memory.Lines()[0].dump(), expected);
}

TEST(AnalyticsClient, WritesExactLines) {
    Outbox outbox = Outbox::InMemory();
    AnalyticsClient analytics(outbox);

    analytics.Initialize();
    analytics.ReportProgression(AnalyticsClient::kStatusStart, "level001");
    analytics.ReportProgression(AnalyticsClient::kStatusComplete, "level001");
    analytics.ReportProgression(AnalyticsClient::kStatusFail, "level102");

    EXPECT_EQ(Dumped(outbox),
              (std::vector<std::string>{
                  R"({"service":"analytics","kind":"init"})",
                  R"({"service":"analytics","kind":"progression","status":1,"level":"level001"})",
                  R"({"service":"analytics","kind":"progression","status":2,"level":"level001"})",
                  R"({"service":"analytics","kind":"progression","status":3,"level":"level102"})",
              }));
}

// An early report is neither dropped nor held back: its line comes before the init line. Only the
// counter tells it apart, and the report after Initialize leaves that at 1.
TEST(AnalyticsClient, ReportsBeforeInitializeAreWrittenAndCounted) {
    Outbox outbox = Outbox::InMemory();
    AnalyticsClient analytics(outbox);

    analytics.ReportProgression(AnalyticsClient::kStatusStart, "level001");
    EXPECT_FALSE(analytics.IsInitialized());
    analytics.Initialize();
    analytics.ReportProgression(AnalyticsClient::kStatusFail, "level001");

    EXPECT_TRUE(analytics.IsInitialized());
    EXPECT_EQ(analytics.ReportsBeforeInitialize(), 1);
    EXPECT_EQ(outbox.Lines().size(), 3u);
    EXPECT_EQ(outbox.Lines()[0]["kind"], "progression");
}

// The valid values are 1 to 3, so 0 and 4 are the nearest ones outside.
TEST(AnalyticsClient, StatusOutsideStartCompleteFailIsAProgrammingError) {
    Outbox outbox = Outbox::InMemory();
    AnalyticsClient analytics(outbox);

    for (const int status : {0, 4, -1}) {
        SCOPED_TRACE(status);
        // With asserts on, the call dies in a child process and cannot touch this outbox; with
        // them off it runs right here, which is when the check after the loop has something to
        // prove.
        EXPECT_DEBUG_DEATH(analytics.ReportProgression(status, "level001"), "progression status");
    }
    // Without asserts the bad report is dropped rather than written.
    EXPECT_TRUE(outbox.Lines().empty());
}

// Each case gets its own outbox and must leave exactly one line. The init cases call Poll because
// Initialize alone writes nothing, and they pass an empty callback, which is allowed.
TEST(SocialClient, WritesExactLines) {
    struct Case {
        const char* label;
        std::function<void(SocialClient&)> act;
        const char* expected;
    };
    const Case cases[] = {
        {"init success",
         [](SocialClient& s) {
             s.Initialize({});
             s.Poll();
         },
         R"({"service":"social","kind":"init","success":true})"},
        {"init failure",
         [](SocialClient& s) {
             s.SetInitOutcome(false);
             s.Initialize({});
             s.Poll();
         },
         R"({"service":"social","kind":"init","success":false})"},
        {"activate app", [](SocialClient& s) { s.ActivateApp(); },
         R"({"service":"social","kind":"activate_app"})"},
        {"app event",
         [](SocialClient& s) {
             s.LogAppEvent(
                 "tutorial_completed",
                 {{"success", 1}, {"content_id", std::string("t1")}, {"content_type", std::string("intro")}});
         },
         R"({"service":"social","kind":"app_event","name":"tutorial_completed",)"
         R"("parameters":{"success":1,"content_id":"t1","content_type":"intro"}})"},
        {"app event without parameters", [](SocialClient& s) { s.LogAppEvent("custom", {}); },
         R"({"service":"social","kind":"app_event","name":"custom","parameters":{}})"},
        {"purchase",
         [](SocialClient& s) {
             // The amount is a float, and widened to double it would print as 4.98999977...; the
             // line must carry the short form 4.99. JSON has no NaN, so the next case expects
             // null.
             s.LogPurchase(4.99f, "USD",
                           {{"content_id", std::string("sku.gems")}, {"content_type", std::string("Gems")}});
         },
         R"({"service":"social","kind":"purchase","amount":4.99,"currency":"USD",)"
         R"("parameters":{"content_id":"sku.gems","content_type":"Gems"}})"},
        {"purchase with a non-finite amount",
         [](SocialClient& s) { s.LogPurchase(std::numeric_limits<float>::quiet_NaN(), "USD", {}); },
         R"({"service":"social","kind":"purchase","amount":null,"currency":"USD","parameters":{}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Outbox outbox = Outbox::InMemory();
        SocialClient social(outbox);
        c.act(social);
        EXPECT_EQ(Dumped(outbox), (std::vector<std::string>{c.expected}));
    }
}

// A repeated key keeps its first place but takes the last value: "alpha" stays second and ends as
// 8. The text "7" keeps its quotes, and the smallest 32-bit integer passes unchanged.
TEST(SocialClient, ParametersKeepInsertionOrderAndTextStaysText) {
    Outbox outbox = Outbox::InMemory();
    SocialClient social(outbox);

    social.LogAppEvent("e", {{"zeta", std::string("7")},
                             {"alpha", 7},
                             {"mid", std::string("")},
                             {"low", std::numeric_limits<std::int32_t>::min()},
                             {"alpha", 8}});

    ASSERT_EQ(outbox.Lines().size(), 1u);
    EXPECT_EQ(outbox.Lines()[0]["parameters"].dump(), R"({"zeta":"7","alpha":8,"mid":"","low":-2147483648})");
}

TEST(SocialClient, InitCompletesOnTheNextPollNotInsideInitialize) {
    Outbox outbox = Outbox::InMemory();
    SocialClient social(outbox);
    std::vector<bool> seenInitialized;

    social.Poll();  // nothing pending: no line, no completion
    // Records the state as seen from inside the callback, which shows that the flag is set before
    // the callback runs.
    social.Initialize([&] { seenInitialized.push_back(social.IsInitialized()); });
    EXPECT_TRUE(seenInitialized.empty());
    EXPECT_FALSE(social.IsInitialized());
    EXPECT_TRUE(outbox.Lines().empty());

    social.Poll();
    EXPECT_EQ(seenInitialized, (std::vector<bool>{true}));
    ASSERT_EQ(outbox.Lines().size(), 1u);
    EXPECT_EQ(outbox.Lines()[0]["success"], true);

    // The request was used up by the previous Poll, so neither the callback nor the line comes
    // twice.
    social.Poll();
    EXPECT_EQ(seenInitialized.size(), 1u);
    EXPECT_EQ(outbox.Lines().size(), 1u);
}

TEST(SocialClient, FailedInitStaysUninitialisedCallsBackAndCanBeRetried) {
    Outbox outbox = Outbox::InMemory();
    SocialClient social(outbox);
    std::vector<bool> seenInitialized;
    // Runs after failures as well as successes, so a caller has to ask IsInitialized() to learn
    // which it was.
    const auto record = [&] { seenInitialized.push_back(social.IsInitialized()); };

    social.SetInitOutcome(false);
    social.Initialize(record);
    social.Poll();
    EXPECT_FALSE(social.IsInitialized());

    social.SetInitOutcome(true);
    social.Initialize(record);
    social.Poll();
    EXPECT_TRUE(social.IsInitialized());

    // A later failure does not take back an earlier success.
    social.SetInitOutcome(false);
    social.Initialize(record);
    social.Poll();
    EXPECT_TRUE(social.IsInitialized());

    // The last entry is true although the last line says false: the line reports the attempt, the
    // flag that some attempt has succeeded.
    EXPECT_EQ(seenInitialized, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Dumped(outbox), (std::vector<std::string>{
                                  R"({"service":"social","kind":"init","success":false})",
                                  R"({"service":"social","kind":"init","success":true})",
                                  R"({"service":"social","kind":"init","success":false})",
                              }));
}

// Three requests before one Poll give one init line. The empty callback in the middle is skipped
// and does not stop the one after it.
TEST(SocialClient, PendingInitializesShareOneCompletionAndCallBackInOrder) {
    Outbox outbox = Outbox::InMemory();
    SocialClient social(outbox);
    std::vector<std::string> calls;

    social.Initialize([&] { calls.push_back("first"); });
    social.Initialize({});
    social.Initialize([&] { calls.push_back("second"); });
    social.Poll();

    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(outbox.Lines().size(), 1u);
}

TEST(SocialClient, InitializeFromACallbackCompletesOnALaterPoll) {
    Outbox outbox = Outbox::InMemory();
    SocialClient social(outbox);
    std::vector<std::string> calls;

    social.SetInitOutcome(false);
    // Asks again while Poll is still running the callbacks. The new request must wait for the next
    // Poll; handled in the same one, a callback that retries on each failure could keep it from
    // returning.
    social.Initialize([&] {
        calls.push_back("first");
        social.SetInitOutcome(true);
        social.Initialize([&] { calls.push_back("retry"); });
    });
    social.Poll();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    // The outcome set inside the callback does not reach back to the attempt that has just failed.
    EXPECT_FALSE(social.IsInitialized());

    social.Poll();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "retry"}));
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_EQ(outbox.Lines().size(), 2u);
}

// Lines stand in the order they were written, so init comes third, at the Poll, between the early
// and the late event.
TEST(SocialClient, EventsAreWrittenWhetherOrNotInitialised) {
    Outbox outbox = Outbox::InMemory();
    SocialClient social(outbox);

    social.ActivateApp();
    social.LogAppEvent("early", {});
    social.Initialize({});
    social.Poll();
    social.LogAppEvent("late", {});

    std::vector<std::string> kinds;
    for (const Outbox::Line& line : outbox.Lines())
        kinds.push_back(line["kind"]);
    EXPECT_EQ(kinds, (std::vector<std::string>{"activate_app", "app_event", "init", "app_event"}));
}

}  // namespace
}  // namespace engine
