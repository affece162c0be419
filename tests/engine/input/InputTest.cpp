/*
 * Checks the input state that a frame reads and the text scripts that play input back into it.
 * Input keeps held state between frames, while its press and release edges last until the next
 * BeginFrame. A script is parsed in full first, with errors that name the file and line, and Apply
 * then feeds the events due in a frame into Input and returns the pause and resume flags. Most
 * script tests go through ParseOrFail and Play, which run that loop and save one snapshot per
 * frame. The last group loads scripts from disk and checks that unsuitable files are refused.
 */
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include "engine/input/Input.h"
#include "engine/input/TapScript.h"

namespace glm {
// Readable failure messages for positions.
void PrintTo(const vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
}  // namespace glm

namespace engine {
namespace {

// Scripts measure Y down from the top edge and the engine measures it up from the bottom, so a
// script Y of 200 on this screen is an engine Y of 1920 - 200 = 1720.
constexpr glm::ivec2 kScreen{1080, 1920};

// --- Input ---

TEST(Input, PointerPressHoldRelease) {
    Input input;
    input.BeginFrame();
    input.PointerDown({10.0f, 20.0f});
    EXPECT_TRUE(input.PointerPressedThisFrame());
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_FALSE(input.PointerReleasedThisFrame());
    EXPECT_EQ(input.TouchCount(), 1);

    // BeginFrame clears the press edge but keeps the held state and the touch; without a new event
    // the pointer simply stays down.
    input.BeginFrame();
    EXPECT_FALSE(input.PointerPressedThisFrame());
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(input.TouchCount(), 1);
    input.PointerMove({30.0f, 40.0f});
    EXPECT_EQ(input.PointerPosition(), glm::vec2(30.0f, 40.0f));
    EXPECT_FALSE(input.PointerPressedThisFrame());

    input.BeginFrame();
    input.PointerUp({50.0f, 60.0f});
    EXPECT_TRUE(input.PointerReleasedThisFrame());
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_EQ(input.TouchCount(), 0);

    input.BeginFrame();
    EXPECT_FALSE(input.PointerReleasedThisFrame());
    // The position of the release stays readable after the touch has ended.
    EXPECT_EQ(input.PointerPosition(), glm::vec2(50.0f, 60.0f));
}

TEST(Input, DownAndUpInOneFrameAreBothEdges) {
    Input input;
    input.BeginFrame();
    input.PointerDown({1.0f, 2.0f});
    input.PointerUp({3.0f, 4.0f});
    EXPECT_TRUE(input.PointerPressedThisFrame());
    EXPECT_TRUE(input.PointerReleasedThisFrame());
    EXPECT_FALSE(input.PointerHeld());
    // The touch count includes a press that began and ended in this frame, so it can be 1 while
    // PointerHeld is false. It drops to 0 at the next BeginFrame.
    EXPECT_EQ(input.TouchCount(), 1) << "a quick tap must still be visible as a touch";

    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST(Input, RepeatedDownAndStrayUpAddNoEdges) {
    Input input;
    input.BeginFrame();
    // A release without a press still moves the pointer, but makes no edge.
    input.PointerUp({5.0f, 5.0f});
    EXPECT_FALSE(input.PointerReleasedThisFrame()) << "no release without a press";
    EXPECT_EQ(input.PointerPosition(), glm::vec2(5.0f, 5.0f));

    input.PointerDown({1.0f, 1.0f});
    input.BeginFrame();
    // A second down while held counts as a move: the position follows and the press edge stays
    // off.
    input.PointerDown({2.0f, 2.0f});
    EXPECT_FALSE(input.PointerPressedThisFrame()) << "still held: not a new press";
    EXPECT_EQ(input.PointerPosition(), glm::vec2(2.0f, 2.0f));
}

TEST(Input, KeysHaveTheirOwnEdgesAndHold) {
    Input input;
    input.BeginFrame();
    input.KeyDown(Key::Escape);
    EXPECT_TRUE(input.KeyPressedThisFrame(Key::Escape));
    EXPECT_TRUE(input.KeyHeld(Key::Escape));
    EXPECT_FALSE(input.KeyHeld(Key::Space));

    input.BeginFrame();
    input.KeyDown(Key::Escape);  // auto-repeat
    EXPECT_FALSE(input.KeyPressedThisFrame(Key::Escape));
    input.KeyUp(Key::F11);  // its down was never seen
    EXPECT_FALSE(input.KeyReleasedThisFrame(Key::F11));

    input.BeginFrame();
    input.KeyUp(Key::Escape);
    EXPECT_TRUE(input.KeyReleasedThisFrame(Key::Escape));
    EXPECT_FALSE(input.KeyHeld(Key::Escape));

    input.BeginFrame();
    EXPECT_FALSE(input.KeyReleasedThisFrame(Key::Escape));
}

TEST(Input, UnnamedKeysAreNotTracked) {
    Input input;
    input.BeginFrame();
    input.KeyDown(Key::Other);
    // A value outside the named keys is ignored like Other. The last check makes sure that it does
    // not end up marking some real key as held.
    input.KeyDown(static_cast<Key>(999));
    EXPECT_FALSE(input.KeyHeld(Key::Other));
    EXPECT_FALSE(input.KeyPressedThisFrame(Key::Other));
    EXPECT_FALSE(input.KeyHeld(static_cast<Key>(999)));
    EXPECT_FALSE(input.KeyHeld(Key::Escape));
}

// --- TapScript ---

// What the game would read in one frame of a played-back script.
struct FrameState {
    bool pressed = false;
    bool released = false;
    bool held = false;
    int touches = 0;
    glm::vec2 position{0.0f, 0.0f};
    bool escapePressed = false;
    bool escapeReleased = false;
    bool escapeHeld = false;
    bool paused = false;
    bool resumed = false;
};

// A gtest ASSERT cannot be used in a function that returns a value, so a failed parse is reported
// with EXPECT and an empty script is returned. The calling test then goes on without reading an
// empty optional.
TapScript ParseOrFail(std::string_view text, glm::ivec2 screen = kScreen) {
    std::string error;
    std::optional<TapScript> script = TapScript::Parse(text, "taps.txt", screen, &error);
    EXPECT_TRUE(script.has_value()) << error;
    return script ? *script : *TapScript::Parse("", "taps.txt", screen, nullptr);
}

// Plays frames 0..frameCount-1 the way the frame loop does.
std::vector<FrameState> Play(TapScript script, std::uint64_t frameCount) {
    Input input;
    std::vector<FrameState> frames;
    for (std::uint64_t frame = 0; frame < frameCount; ++frame) {
        // BeginFrame has to come before Apply, since it would wipe the edges that Apply has just
        // set.
        input.BeginFrame();
        const TapScript::AppEvents app = script.Apply(frame, input);
        frames.push_back(FrameState{
            input.PointerPressedThisFrame(), input.PointerReleasedThisFrame(), input.PointerHeld(),
            input.TouchCount(), input.PointerPosition(), input.KeyPressedThisFrame(Key::Escape),
            input.KeyReleasedThisFrame(Key::Escape), input.KeyHeld(Key::Escape), app.paused, app.resumed});
    }
    return frames;
}

struct GoodCase {
    std::string_view text;
    std::uint64_t frame;  // the one frame with a press
    glm::vec2 position;   // engine coordinates of the press
};

TEST(TapScript, GoodLinesPressWhereAndWhenTheySay) {
    // The cases cover blanks, tabs, comments, leading zeros and both kinds of line end. A tap
    // without coordinates hits the centre, (540, 960). The Y values are flipped: 1919 becomes 1920
    // - 1919 = 1, and 20.25 becomes 1899.75.
    const GoodCase cases[] = {
        {"0 tap", 0, {540.0f, 960.0f}},
        {"  7   tap   # centre", 7, {540.0f, 960.0f}},
        {"007 tap", 7, {540.0f, 960.0f}},
        {"3 tap 0 0", 3, {0.0f, 1920.0f}},
        {"3 tap 1079 1919", 3, {1079.0f, 1.0f}},
        {"3\ttap\t10.5 20.25\r", 3, {10.5f, 1899.75f}},
        {"# header\n\n   # indented comment\n5 tap 100 200 # trailing\n", 5, {100.0f, 1720.0f}},
        {"2 pause\n4 tap 1 2\r\n4 resume\n", 4, {1.0f, 1918.0f}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        // Two frames are played beyond the one with the press, so a repeated press or one that
        // comes late would be seen.
        const std::vector<FrameState> frames = Play(ParseOrFail(c.text), c.frame + 3);
        for (std::uint64_t f = 0; f < frames.size(); ++f) {
            EXPECT_EQ(frames[f].pressed, f == c.frame) << "frame " << f;
        }
        EXPECT_EQ(frames[c.frame].position, c.position);
    }
}

TEST(TapScript, CoordinatesFollowTheScreenSize) {
    const glm::ivec2 small{100, 200};
    // The centre is half of each side, (50, 100), and a script Y of 0 is the top edge, which the
    // engine puts at the full height of 200.
    EXPECT_EQ(Play(ParseOrFail("0 tap", small), 1)[0].position, glm::vec2(50.0f, 100.0f));
    EXPECT_EQ(Play(ParseOrFail("0 tap 99 0", small), 1)[0].position, glm::vec2(99.0f, 200.0f));

    std::string error;
    // The range leaves out its upper end, so on a screen 100 wide the last X is below 100.
    EXPECT_FALSE(TapScript::Parse("0 tap 100 0", "small.txt", small, &error));
    EXPECT_EQ(error, "small.txt:1: X \"100\" is outside the screen (expected 0 <= X < 100)");
}

struct BadCase {
    std::string_view text;
    std::string_view message;
};

TEST(TapScript, BadLinesNameFileLineAndWhatWasExpected) {
    // The largest frame accepted is one below the 64-bit maximum, so the frame after it, where a
    // tap lets go, still has a number. Number parsing is strict: "nan" and "inf" do parse, but
    // fall outside the screen. Limits within a frame hold for each kind of event, with pause and
    // resume sharing one. The entry with an explicit length of 6 keeps its zero byte, which the
    // message shows as \x00, and an overlong word is cut and ends in dots.
    const BadCase cases[] = {
        {"3 tapp", "taps.txt:1: unknown event \"tapp\" (expected tap, key, pause or resume)"},
        {"# c\n\n3 TAP", "taps.txt:3: unknown event \"TAP\" (expected tap, key, pause or resume)"},
        {"tap", "taps.txt:1: bad frame number \"tap\" (expected a non-negative integer)"},
        {"-1 tap", "taps.txt:1: bad frame number \"-1\" (expected a non-negative integer)"},
        {"+1 tap", "taps.txt:1: bad frame number \"+1\" (expected a non-negative integer)"},
        {"1.5 tap", "taps.txt:1: bad frame number \"1.5\" (expected a non-negative integer)"},
        {"99999999999999999999 tap",
         "taps.txt:1: frame number \"99999999999999999999\" is too large (expected at most "
         "18446744073709551614)"},
        {"18446744073709551615 pause",
         "taps.txt:1: frame number \"18446744073709551615\" is too large (expected at most "
         "18446744073709551614)"},
        {"5", "taps.txt:1: missing event after frame 5 (expected tap, key, pause or resume)"},
        {"5 # tap", "taps.txt:1: missing event after frame 5 (expected tap, key, pause or resume)"},
        {"5 tap 100", "taps.txt:1: tap has X \"100\" but no Y (expected \"FRAME tap\" or \"FRAME tap X Y\")"},
        {"5 tap 100 200 300", "taps.txt:1: unexpected \"300\" after tap X Y (expected end of line)"},
        {"5 tap x 200", "taps.txt:1: bad X \"x\" (expected a number of pixels from the left edge)"},
        {"5 tap 10,5 200", "taps.txt:1: bad X \"10,5\" (expected a number of pixels from the left edge)"},
        {"5 tap 100 2OO", "taps.txt:1: bad Y \"2OO\" (expected a number of pixels from the top edge)"},
        {"5 tap 1080 0", "taps.txt:1: X \"1080\" is outside the screen (expected 0 <= X < 1080)"},
        {"5 tap -1 0", "taps.txt:1: X \"-1\" is outside the screen (expected 0 <= X < 1080)"},
        {"5 tap nan 0", "taps.txt:1: X \"nan\" is outside the screen (expected 0 <= X < 1080)"},
        {"5 tap 0 1920", "taps.txt:1: Y \"1920\" is outside the screen (expected 0 <= Y < 1920)"},
        {"5 tap 0 inf", "taps.txt:1: Y \"inf\" is outside the screen (expected 0 <= Y < 1920)"},
        {"5 key", "taps.txt:1: key has no key name (expected escape)"},
        {"5 key space", "taps.txt:1: unknown key \"space\" (expected escape)"},
        {"5 key escape now", "taps.txt:1: unexpected \"now\" after key escape (expected end of line)"},
        {"5 pause now", "taps.txt:1: unexpected \"now\" after pause (expected end of line)"},
        {"5 resume 1", "taps.txt:1: unexpected \"1\" after resume (expected end of line)"},
        {"5 tap\n3 tap",
         "taps.txt:2: frame 3 is before frame 5 of line 1 (expected frames that never decrease)"},
        {"5 tap\n5 tap 1 1",
         "taps.txt:2: tap in frame 5 after the tap of line 1 (expected at most one tap a frame: the "
         "pointer stays down until the next frame)"},
        {"5 key escape\n5 key escape",
         "taps.txt:2: key escape in frame 5 after the key escape of line 1 (expected at most one key "
         "escape a frame: the key stays down until the next frame)"},
        {"5 pause\n5 resume",
         "taps.txt:2: resume in frame 5 after the pause of line 1 (expected at most one pause or "
         "resume a frame)"},
        {std::string_view("5 t\x01p\0", 6),
         "taps.txt:1: unknown event \"t\\x01p\\x00\" (expected tap, key, pause or resume)"},
        {"1 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
         "taps.txt:1: unknown event \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\" (expected tap, key, "
         "pause or resume)"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        // A new string for each case, so a message left from the case before cannot make this one
        // pass.
        std::string error;
        EXPECT_FALSE(TapScript::Parse(c.text, "taps.txt", kScreen, &error).has_value());
        EXPECT_EQ(error, c.message);
    }
    EXPECT_FALSE(TapScript::Parse("3 tapp", "taps.txt", kScreen, nullptr).has_value())
        << "a caller that does not want the message still gets the failure";
}

TEST(TapScript, TapPressesInItsFrameAndReleasesInTheNext) {
    const std::vector<FrameState> frames = Play(ParseOrFail("2 tap 100 200"), 5);
    for (std::uint64_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(frames[f].pressed, f == 2);
        EXPECT_EQ(frames[f].held, f == 2);
        EXPECT_EQ(frames[f].released, f == 3);
        // The touch ends together with the release in frame 3, so it is counted in frame 2 alone.
        // Compare a down and up within one frame, which still counts as a touch.
        EXPECT_EQ(frames[f].touches, f == 2 ? 1 : 0);
    }
    EXPECT_EQ(frames[3].position, glm::vec2(100.0f, 1720.0f)) << "released where it was pressed";
}

TEST(TapScript, BackToBackTapsAreTwoPresses) {
    const std::vector<FrameState> frames = Play(ParseOrFail("4 tap 10 10\n5 tap 20 20\n"), 7);
    EXPECT_TRUE(frames[4].pressed);
    EXPECT_FALSE(frames[4].released);

    // The release due from frame 4 must be fed before the new press. In the other order the press
    // would arrive while the pointer is still held and would make no edge, and the release would
    // then leave it up.
    EXPECT_TRUE(frames[5].released) << "the first tap lets go";
    EXPECT_TRUE(frames[5].pressed) << "and the second one presses again";
    EXPECT_TRUE(frames[5].held);
    EXPECT_EQ(frames[5].position, glm::vec2(20.0f, 1900.0f));

    EXPECT_FALSE(frames[6].pressed);
    EXPECT_TRUE(frames[6].released);
    EXPECT_FALSE(frames[6].held);
}

TEST(TapScript, EscapeIsReleasedInTheNextFrame) {
    const std::vector<FrameState> frames = Play(ParseOrFail("3 key escape\n4 key escape"), 7);
    for (std::uint64_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(frames[f].escapePressed, f == 3 || f == 4);
        // Each press lets go one frame later, so frame 4 holds both the release of the first and
        // the press of the second.
        EXPECT_EQ(frames[f].escapeReleased, f == 4 || f == 5);
        EXPECT_EQ(frames[f].escapeHeld, f == 3 || f == 4);
        EXPECT_FALSE(frames[f].pressed) << "a key is not a tap";
    }
}

TEST(TapScript, PauseAndResumeFlagTheirFramesOnly) {
    // One frame may hold a pause, a tap and a key, because the limit of one event per frame
    // applies to each kind separately.
    const std::vector<FrameState> frames = Play(ParseOrFail("2 pause\n2 tap\n2 key escape\n6 resume"), 8);
    for (std::uint64_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(frames[f].paused, f == 2);
        EXPECT_EQ(frames[f].resumed, f == 6);
    }
    EXPECT_TRUE(frames[2].pressed) << "other events of the frame still happen";
    EXPECT_TRUE(frames[2].escapePressed);
}

TEST(TapScript, SkippedFramesAreFedLateNotLost) {
    TapScript script = ParseOrFail("2 tap\n4 pause");
    Input input;
    input.BeginFrame();
    // Jumping to frame 10 makes everything earlier due at once: the press of frame 2, its release
    // in frame 3 and the pause of frame 4. They land in one input frame in that order, so both
    // edges are set and nothing is left held.
    const TapScript::AppEvents app = script.Apply(10, input);
    EXPECT_TRUE(input.PointerPressedThisFrame());
    EXPECT_TRUE(input.PointerReleasedThisFrame());
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_TRUE(app.paused);
}

TEST(TapScriptDeathTest, FramesGoingBackAreAProgrammingError) {
    TapScript script = ParseOrFail("2 tap");
    Input input;
    // This call sets the lowest frame that is still allowed; asking for the same frame or a later
    // one would be in order.
    script.Apply(5, input);
    // EXPECT_DEATH runs the call in a child process and matches the text against its error output,
    // so the test program itself goes on.
    EXPECT_DEATH(script.Apply(4, input), "must not decrease");
}

TEST(TapScript, FinishedAfterTheLastRelease) {
    const TapScript script = ParseOrFail("1 pause\n3 tap");
    // Finished asks whether anything is still due in the given frame or later. The tap of frame 3
    // lets go in frame 4, so 5 is the first frame with nothing left. A pause has no release, so a
    // pause in frame 7 is over at 8.
    EXPECT_FALSE(script.Finished(0));
    EXPECT_FALSE(script.Finished(3));
    EXPECT_FALSE(script.Finished(4)) << "the release is still due";
    EXPECT_TRUE(script.Finished(5));

    EXPECT_FALSE(ParseOrFail("7 pause").Finished(7));
    EXPECT_TRUE(ParseOrFail("7 pause").Finished(8));
    EXPECT_TRUE(ParseOrFail("# nothing\n\n").Finished(0));
}

// --- Loading from disk ---

class TapScriptFile : public ::testing::Test {
protected:
    // Each test gets a folder named after itself, so tests running side by side do not share
    // files. It is removed before it is created, in case an aborted run left one behind.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::path(::testing::TempDir()) / (std::string("TapScriptFile_") + info->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // The temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file, so it is complete when the path is returned. Binary mode keeps the text as given.
    std::filesystem::path Write(const std::string& name, std::string_view text) {
        const std::filesystem::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path m_dir;
};

TEST_F(TapScriptFile, LoadsAndNamesTheFileInLineErrors) {
    std::string error;
    std::optional<TapScript> script = TapScript::Load(Write("good.txt", "0 tap 0 0\n"), kScreen, &error);
    ASSERT_TRUE(script.has_value()) << error;
    EXPECT_EQ(Play(*script, 1)[0].position, glm::vec2(0.0f, 1920.0f));

    const std::filesystem::path bad = Write("bad.txt", "0 tap\n1 jump\n");
    EXPECT_FALSE(TapScript::Load(bad, kScreen, &error).has_value());
    // Line errors start with the path as it was given to Load, and loading goes through the same
    // line checks as Parse.
    EXPECT_EQ(error, bad.string() + ":2: unknown event \"jump\" (expected tap, key, pause or resume)");
}

TEST_F(TapScriptFile, MissingOrUnreadableFileIsAnErrorNamingIt) {
    std::string error;
    const std::filesystem::path missing = m_dir / "missing.txt";
    EXPECT_FALSE(TapScript::Load(missing, kScreen, &error).has_value());
    EXPECT_EQ(error, missing.string() + ": cannot read the taps file (No such file or directory)");

    // A folder is passed as the file. It exists, so the reason in brackets has to differ from the
    // one for a missing file.
    EXPECT_FALSE(TapScript::Load(m_dir, kScreen, &error).has_value());
    EXPECT_EQ(error, m_dir.string() + ": cannot read the taps file (Is a directory)");
}

TEST_F(TapScriptFile, EndlessHugeOrNonRegularFilesAndLongLinesAreRefused) {
    const std::filesystem::path fifo = m_dir / "fifo.txt";
    // Opening a FIFO to read normally waits for a writer, and there is none here, so a loader that
    // did so would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path huge = Write("huge.txt", "0 tap\n");
    // One byte over the limit is the smallest size that must be refused. The limit of 16777216
    // bytes is 16 * 1024 * 1024.
    std::filesystem::resize_file(huge, TapScript::kMaxFileBytes + 1);  // sparse: no time to write
    const std::filesystem::path longLine =
        Write("long.txt", "0 tap\n1 pause\n2 resume " + std::string(TapScript::kMaxLineBytes, ' ') + "\n");
    // /dev/zero never reaches an end, so it must be refused for its type and not read until a size
    // limit stops it.
    const struct {
        std::filesystem::path file;
        std::string error;
    } cases[] = {
        {"/dev/zero", "/dev/zero: not a regular file (expected a taps file)"},
        {fifo, fifo.string() + ": not a regular file (expected a taps file)"},
        {huge, huge.string() + ": larger than 16777216 bytes (expected at most that for a taps file)"},
        {longLine, longLine.string() + ":3: line of 4105 characters (expected at most 4096)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string error;
        EXPECT_FALSE(TapScript::Load(c.file, kScreen, &error).has_value());
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace engine
