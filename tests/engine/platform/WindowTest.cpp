/*
 * Exercises the window layer from plain arithmetic up to a running loop. The first tests check
 * calculations: fitting a picture into an area, turning window pixels into screen pixels and real
 * seconds into fixed steps. The next group queues window events, runs frames, and reads the
 * outcome from the runtime's input or from a component that records pause calls. The last group
 * opens windows and drives the loop with chosen display times, so step and draw counts do not
 * depend on the machine's speed.
 */
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../render/GlScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowInput.h"
#include "engine/platform/WindowLoop.h"
#include "support/RuntimeTest.h"

namespace {

using engine::FixedStepClock;
using engine::Key;
using engine::PointerSource;
using engine::WindowEvent;
using Kind = engine::WindowEvent::Kind;

// --- the picture's place and the pointer's pixels --------------------------------------------------

struct FitCase {
    const char* name;
    glm::ivec2 area;
    glm::ivec2 picture;
    // Left, bottom or top bar, width and height, in pixels of the area.
    glm::ivec4 expected;
};

class FitPictureCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitPictureCases, IsTheLargestCentredRectangleOfThePicturesShape) {
    EXPECT_EQ(engine::FitPicture(GetParam().area, GetParam().picture), GetParam().expected);
}

// The landscape case shows the rounding: 1080 / 1920 of a height of 1080 is 607.5, cut to 607, and
// the left bar is (1920 - 607) / 2 = 656.5, cut to 656. An empty area has to give an empty
// rectangle rather than divide by zero. The names go to gtest as they stand, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Window, FitPictureCases,
    ::testing::Values(FitCase{"SameShapeNoBars", {540, 960}, {1080, 1920}, {0, 0, 540, 960}},
                      FitCase{"LandscapeBarsBeside", {1920, 1080}, {1080, 1920}, {656, 0, 607, 1080}},
                      FitCase{"TallerBarsAboveAndBelow", {540, 1200}, {1080, 1920}, {0, 120, 540, 960}},
                      FitCase{"HighDpiDrawable", {1080, 1920}, {540, 960}, {0, 0, 1080, 1920}},
                      FitCase{"EmptyArea", {0, 0}, {540, 960}, {0, 0, 0, 0}}),
    [](const auto& c) { return std::string(c.param.name); });

// One window pixel is two screen pixels here, and y is flipped. The press at (5, 240) is left of
// the picture, so x is held at 0, while y becomes (960 - 240) * 2 = 1440. The last point leaves on
// both sides: x would be (999 - 230) * 2 = 1538 and is held at 1080, y falls below zero and is
// held at 0.
TEST(Window, PointerPixelsAreThePicturesWithTheOriginBottomLeftAndStayInside) {
    const glm::ivec2 window(1000, 960);  // a 540 x 960 picture with bars of 230 either side
    const glm::ivec2 screen(1080, 1920);
    EXPECT_EQ(engine::WindowToScreen({230, 960}, window, screen), glm::vec2(0, 0));
    EXPECT_EQ(engine::WindowToScreen({770, 0}, window, screen), glm::vec2(1080, 1920));
    EXPECT_EQ(engine::WindowToScreen({500, 480}, window, screen), glm::vec2(1080, 1920) * 0.5f);
    EXPECT_EQ(engine::WindowToScreen({5, 240}, window, screen), glm::vec2(0, 1440)) << "a press in a bar";
    EXPECT_EQ(engine::WindowToScreen({999, 2000}, window, screen), glm::vec2(1080, 0));
}

// --- game time from real time ------------------------------------------------------------------------

struct ClockCase {
    const char* name;
    // Real seconds that pass between two display frames.
    double displayStep;
    int displayFrames;
    int expectedSteps;
};

class FixedStepClockCases : public ::testing::TestWithParam<ClockCase> {};

// Sums the steps over one second of display frames. At 30 Hz each frame runs two steps; at 144 Hz
// many frames run none. The counts are exact, so rounding in 144 additions of 1/144 must not cost
// a step.
TEST_P(FixedStepClockCases, RunsSixtyStepsASecondAtAnyDisplayRate) {
    FixedStepClock clock;
    int steps = 0;
    for (int i = 0; i < GetParam().displayFrames; ++i)
        steps += clock.Advance(GetParam().displayStep);
    EXPECT_EQ(steps, GetParam().expectedSteps) << GetParam().name;
    // What is left over must be less than a step, or a step that was due has not been run.
    EXPECT_LT(clock.Carried(), clock.Step());
}

// The stall is a single display frame of one second: sixty steps are due, but the default limit
// lets four run.
INSTANTIATE_TEST_SUITE_P(Window, FixedStepClockCases,
                         ::testing::Values(ClockCase{"60 Hz", 1.0 / 60.0, 60, 60},
                                           ClockCase{"30 Hz", 1.0 / 30.0, 30, 60},
                                           ClockCase{"144 Hz", 1.0 / 144.0, 144, 60},
                                           ClockCase{"75 Hz", 1.0 / 75.0, 75, 60},
                                           ClockCase{"a stall of a second", 1.0, 1, 4}),
                         [](const ::testing::TestParamInfo<ClockCase>& param) {
                             // Test names may hold only letters, digits and underscores, so "60
                             // Hz" becomes "60_Hz".
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 // isalnum is undefined for negative values, which a plain char
                                 // can hold; hence the cast.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// Half a second is thirty steps: four run and the other 26 are thrown away, carry included. The
// next ordinary frame therefore gives one step, not a second burst. Time running backwards gives
// no steps.
TEST(Window, AStallIsDroppedNotCaughtUpLater) {
    FixedStepClock clock(1.0 / 60.0, 4);
    EXPECT_EQ(clock.Advance(0.5), 4);
    EXPECT_EQ(clock.Carried(), 0.0);
    EXPECT_EQ(clock.Advance(1.0 / 60.0), 1);
    EXPECT_EQ(clock.Advance(-1.0), 0);
}

// --- events into the game ------------------------------------------------------------------------

WindowEvent Pointer(Kind kind, PointerSource source, glm::vec2 at = {100, 200}) {
    WindowEvent e;
    e.kind = kind;
    e.source = source;
    e.position = at;
    return e;
}

WindowEvent KeyEvent(Kind kind, Key key) {
    WindowEvent e;
    e.kind = kind;
    e.key = key;
    return e;
}

WindowEvent Plain(Kind kind) {
    WindowEvent e;
    e.kind = kind;
    return e;
}

// One list for the whole process, because the runtime creates the listener and the test has no
// other channel to it. It outlives each test, so whoever reads it must clear it first.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

class PauseListener : public engine::Component {
protected:
    void OnApplicationPaused(bool paused) override { Heard().push_back(paused ? "paused" : "resumed"); }
};

// The runtime in the base class is built first, then the input member, then the constructor body
// adds the listener. Pause calls are heard only because that listener exists before the first
// frame.
class WindowInputTest : public test::RuntimeTest {
protected:
    WindowInputTest() {
        Heard().clear();
        Make("listener").AddComponent<PauseListener>();
    }
    const engine::Input& In() { return Rt().GetInput(); }
    // Built on the base's runtime and destroyed before it, as members go before their base class.
    engine::WindowInput input{Rt()};
};

// Both events are queued before a frame runs, yet the game must see a frame with the button down.
// The release is held back together with its position, so the first frame still reports (10, 20)
// and the second (12, 20). A third frame shows that the release lasts one frame and the queue is
// empty.
TEST_F(WindowInputTest, AClickWithinOneFrameIsAPressThenAReleaseInTheNext) {
    input.Queue(Pointer(Kind::PointerDown, PointerSource::Mouse, {10, 20}));
    input.Queue(Pointer(Kind::PointerUp, PointerSource::Mouse, {12, 20}));
    Frames(1);
    EXPECT_TRUE(In().PointerPressedThisFrame());
    EXPECT_FALSE(In().PointerReleasedThisFrame());
    EXPECT_EQ(In().PointerPosition(), glm::vec2(10, 20));
    Frames(1);
    EXPECT_FALSE(In().PointerPressedThisFrame());
    EXPECT_TRUE(In().PointerReleasedThisFrame());
    EXPECT_EQ(In().PointerPosition(), glm::vec2(12, 20));
    Frames(1);
    EXPECT_FALSE(In().PointerReleasedThisFrame());
    EXPECT_EQ(input.Pending(), 0u);
}

// The keyboard's press takes the pointer, and until the keyboard lets go the mouse's press,
// release and move are dropped. Had the move got through, the position would be (1, 1); had the
// mouse's release got through, the pointer would no longer be held.
TEST_F(WindowInputTest, ThePointerIsReleasedOnlyByWhatPressedIt) {
    input.Queue(KeyEvent(Kind::KeyDown, Key::Space));
    input.Queue(Pointer(Kind::PointerDown, PointerSource::Keyboard, {540, 960}));
    input.Queue(Pointer(Kind::PointerDown, PointerSource::Mouse));
    input.Queue(Pointer(Kind::PointerUp, PointerSource::Mouse));
    input.Queue(Pointer(Kind::PointerMove, PointerSource::Mouse, {1, 1}));
    Frames(1);
    EXPECT_TRUE(In().PointerPressedThisFrame());
    EXPECT_TRUE(In().KeyPressedThisFrame(Key::Space));
    EXPECT_EQ(In().PointerPosition(), glm::vec2(540, 960));
    EXPECT_TRUE(In().PointerHeld());
    input.Queue(KeyEvent(Kind::KeyUp, Key::Space));
    input.Queue(Pointer(Kind::PointerUp, PointerSource::Keyboard, {540, 960}));
    Frames(1);
    EXPECT_TRUE(In().PointerReleasedThisFrame());
    EXPECT_TRUE(In().KeyReleasedThisFrame(Key::Space));
    EXPECT_FALSE(In().PointerHeld());
}

// A key release is put off to the next frame just as a pointer release is. The touch queued after
// it waits too, which keeps the events in the order they came.
TEST_F(WindowInputTest, ReleasingEscapeIsAKeyReleaseTheGameSees) {
    input.Queue(KeyEvent(Kind::KeyDown, Key::Escape));
    input.Queue(KeyEvent(Kind::KeyUp, Key::Escape));
    input.Queue(Pointer(Kind::PointerDown, PointerSource::Touch));
    Frames(1);
    EXPECT_TRUE(In().KeyPressedThisFrame(Key::Escape));
    EXPECT_FALSE(In().PointerPressedThisFrame()) << "later events wait behind the release";
    Frames(1);
    EXPECT_TRUE(In().KeyReleasedThisFrame(Key::Escape));
    EXPECT_TRUE(In().PointerPressedThisFrame());
}

// The game is paused while either cause holds, and it is told only when the combined state
// changes. Losing focus and minimising make one "paused"; restoring alone leaves the focus
// missing; a second focus gain adds nothing.
TEST_F(WindowInputTest, LosingFocusOrMinimisingPausesOnceAndComingBackResumes) {
    input.Queue(Plain(Kind::FocusLost));
    input.Queue(Plain(Kind::Minimised));
    Frames(1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"paused"}));
    EXPECT_TRUE(input.Paused());
    input.Queue(Plain(Kind::Restored));
    Frames(1);
    EXPECT_EQ(Heard().size(), 1u) << "still without focus";
    input.Queue(Plain(Kind::FocusGained));
    input.Queue(Plain(Kind::FocusGained));
    Frames(1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"paused", "resumed"}));
    EXPECT_FALSE(input.Paused());
    // Two opposite changes in one frame do not cancel out: the game hears both, in order.
    input.Queue(Plain(Kind::Minimised));
    input.Queue(Plain(Kind::Restored));
    Frames(1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"paused", "resumed", "paused", "resumed"}));
}

// Merging happens as events are queued, before a frame runs: fifty moves leave one pending event,
// with the last position. A fast mouse thus cannot make the queue grow.
TEST_F(WindowInputTest, MovesInARowKeepOnlyTheLatest) {
    for (int i = 0; i < 50; ++i)
        input.Queue(Pointer(Kind::PointerMove, PointerSource::Mouse, {i, i}));
    EXPECT_EQ(input.Pending(), 1u);
    Frames(1);
    EXPECT_EQ(In().PointerPosition(), glm::vec2(49, 49));
}

// --- the window itself ---------------------------------------------------------------------------

// Sets environment variables for one test and puts them back afterwards.
class ScopedEnv {
public:
    // Passing null removes the variable. The old value is stored before the change, and an absent
    // variable is kept apart from an empty one so that it is removed again later.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // Copied into a string, since the pointer from getenv may not survive the setenv below.
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Undoes the changes newest first. If a variable holding "a" is set to "b" and then "c", the
    // saved values are "a" and "b"; going backwards restores "b", then "a".
    ~ScopedEnv() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(Window, WithoutADisplayOpeningFailsWithOneLineSayingSo) {
    // A server without a display names none and asks for no driver (SDL then falls back to one that
    // shows nothing); a display driver asked for by name finds no display to talk to.
    const struct {
        const char* name;
        const char* driver;
    } cases[] = {{"nothing asked for", nullptr}, {"x11 asked for", "x11"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so each case starts from the original environment.
        ScopedEnv env;
        env.Set("SDL_VIDEODRIVER", c.driver);
        env.Set("DISPLAY", nullptr);
        env.Set("WAYLAND_DISPLAY", nullptr);
        std::string error;
        std::unique_ptr<engine::Window> window = engine::Window::Open({}, &error);
        EXPECT_EQ(window, nullptr);
        // rfind with position 0 can match only at the start, so this is a test for the prefix; the
        // text after it may vary.
        EXPECT_EQ(error.rfind("no display to open a window on", 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(Window, TheOffscreenDriverFromTheEnvironmentNeedsNoDisplay) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "offscreen");
    env.Set("DISPLAY", nullptr);
    // Keeps Mesa's software rasteriser to two threads.
    env.Set("LP_NUM_THREADS", "2");
    engine::WindowDef def;
    def.size = {270, 480};
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open(def, &error);
    // The macro has to leave the test here, because the lines below use the window.
    if (!window) PS_END_WITHOUT_GL(error);
    EXPECT_EQ(window->VideoDriver(), "offscreen");
    EXPECT_TRUE(window->IsOffscreen());
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(270, 480));
    // 270 x 480 is a quarter of 1080 x 1920 each way, so the picture fills the window without
    // bars.
    EXPECT_EQ(window->Target({1080, 1920}).picture, glm::ivec4(0, 0, 270, 480));
}

// Puts a loop on top of the window and renderer that the base scene provides.
class WindowLoopTest : public test::GlScene {
protected:
    std::unique_ptr<engine::WindowLoop> loop;
    void SetUp() override {
        GlScene::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function. Without this
        // check the loop would be built from a window or renderer that may not exist.
        if (IsSkipped() || HasFatalFailure()) return;
        loop = std::make_unique<engine::WindowLoop>(Rt(), *window, *renderer);
    }
    void TearDown() override {
        // The loop works on the base's window and renderer, so it goes before they do.
        loop.reset();
        GlScene::TearDown();
    }
};

// The fixture's window is still open, so a second one is refused with a null result and a reason.
TEST_F(WindowLoopTest, OffscreenWindowsNeedNoDisplayAndThereIsOneAtATime) {
    EXPECT_EQ(window->VideoDriver(), "offscreen");
    EXPECT_TRUE(window->IsOffscreen());
    EXPECT_EQ(window->DrawableSize(), kScreen);
    EXPECT_FALSE(renderer->Description().empty());
    std::string error;
    EXPECT_EQ(engine::Window::Open({}, &error), nullptr);
    EXPECT_EQ(error, "a window is open already");
}

// A thirtieth of a second gives two steps and one picture. The two halves of a step that follow
// give none and then one, making three steps and two pictures. Two whole seconds would be 120
// steps, but four run, making seven.
TEST_F(WindowLoopTest, GameTimeRunsInFixedStepsAndOnlyTheLastOfADisplayFrameIsDrawn) {
    MakeCamera();
    EXPECT_TRUE(loop->DisplayFrame(1.0 / 30.0));
    EXPECT_EQ(loop->FramesRun(), 2u);
    EXPECT_EQ(renderer->FramesDrawn(), 1u);
    EXPECT_FLOAT_EQ(World().GetTime().deltaTime, 1.0f / 60.0f);
    EXPECT_TRUE(loop->DisplayFrame(1.0 / 120.0));  // no step due: the last frame is shown again
    EXPECT_TRUE(loop->DisplayFrame(1.0 / 120.0));
    EXPECT_EQ(loop->FramesRun(), 3u);
    EXPECT_EQ(renderer->FramesDrawn(), 2u);
    EXPECT_TRUE(loop->DisplayFrame(2.0));
    EXPECT_EQ(loop->FramesRun(), 7u) << "at most four steps to catch up";
    // Skipping pictures during the catch-up must not leave drawing switched off afterwards.
    EXPECT_TRUE(renderer->Drawing());
}

// Of frames 0 to 3, frame 2 is drawn for the screenshot and frame 3 because it is the last, hence
// two pictures. After the quit request one more frame runs while the loop reports its end; a
// further call runs nothing, so the count stays at five.
TEST_F(WindowLoopTest, TheLoopEndsWhenTheWorldQuitsAndTakesTheScreenshotAskedFor) {
    MakeCamera();
    const std::filesystem::path file = assets.Path() / "shot.png";
    renderer->CaptureAt(2, file);
    EXPECT_TRUE(loop->DisplayFrame(4.0 / 60.0));  // frames 0..3; frame 2 is drawn for the shot
    EXPECT_EQ(renderer->Capture(), engine::RenderBackend::CaptureState::Written)
        << renderer->CaptureMessage();
    EXPECT_EQ(renderer->FramesDrawn(), 2u);
    EXPECT_TRUE(std::filesystem::exists(file));
    World().RequestQuit();
    EXPECT_FALSE(loop->DisplayFrame(1.0 / 60.0));
    EXPECT_FALSE(loop->DisplayFrame(1.0 / 60.0));
    EXPECT_EQ(loop->FramesRun(), 5u);
}

// The frame that delivers the pause still runs, so the count is one. Three seconds then pass
// without a step. On return, a sixtieth of a second yields one step, where made-up time would have
// yielded the limit of four.
TEST_F(WindowLoopTest, WhileTheGameIsPausedNoFramesRunAndTheTimeAwayIsNotMadeUp) {
    MakeCamera();
    loop->GetWindowInput().Queue(Plain(Kind::FocusLost));
    EXPECT_TRUE(loop->DisplayFrame(1.0 / 60.0));  // this frame tells the game
    EXPECT_EQ(loop->FramesRun(), 1u);
    EXPECT_TRUE(loop->GetWindowInput().Paused());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(loop->DisplayFrame(1.0));
    EXPECT_EQ(loop->FramesRun(), 1u);
    // Sound has to stop and start with the game, as no frames run in between to control it.
    engine::AudioBackend& sound = Rt().Service<engine::AudioSystem>().Backend();
    EXPECT_TRUE(sound.Suspended());
    loop->GetWindowInput().Queue(Plain(Kind::FocusGained));
    EXPECT_TRUE(loop->DisplayFrame(1.0 / 60.0));
    EXPECT_EQ(loop->FramesRun(), 2u) << "one step, not the seconds away";
    EXPECT_FALSE(loop->GetWindowInput().Paused());
    EXPECT_FALSE(sound.Suspended());
}

TEST_F(WindowLoopTest, AFrameLimitEndsTheRun) {
    // Dropped first, because assigning over it would build the new loop while the old one still
    // existed.
    loop.reset();
    engine::LoopDef def;
    def.frameLimit = 5;
    loop = std::make_unique<engine::WindowLoop>(Rt(), *window, *renderer, def);
    EXPECT_EQ(loop->Run(), 5u);
    EXPECT_EQ(World().GetTime().frameCount, 5u);
}

}  // namespace
