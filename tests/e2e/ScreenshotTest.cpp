// Runs the real program headless with a screenshot of a frame of the first level's ride, drawn
// offscreen on real OpenGL, and checks what a player would see at a glance by sampling regions of the
// picture (not a byte-exact image, so lighting or font tweaks keep it passing). Also the windowed
// start on a machine with no display.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtx/string_cast.hpp>
#include <nlohmann/json.hpp>

#include "../engine/render/GlScene.h"
#include "engine/render/Screenshot.h"
#include "support/Program.h"
#include "support/RuntimeTest.h"

namespace {

using ProgramRun = test::ProgramOutput;

// stdout and stderr together; env: assignments put before the program, like "DISPLAY=".
ProgramRun RunGame(const std::string& args, const std::string& env = "") {
    return test::RunProgram(args, "LP_NUM_THREADS=2 " + env, true);
}

// Pixels of a region (columns x0..x1, rows y0..y1 from the top, ends excluded) that pass a test.
int Count(const engine::Image& image, glm::ivec2 from, glm::ivec2 to,
          const std::function<bool(glm::ivec3)>& test) {
    int n = 0;
    for (int y = from.y; y < to.y; ++y) {
        for (int x = from.x; x < to.x; ++x)
            n += test(glm::ivec3(image.Pixel(x, y))) ? 1 : 0;
    }
    return n;
}

bool Sky(glm::ivec3 c) {
    return c.z > 200 && c.z > c.x + 25;
}
bool Grey(glm::ivec3 c) {
    return c.x > 90 && c.x < 215 && std::abs(c.x - c.y) < 20 && c.z - c.x < 30;
}
bool White(glm::ivec3 c) {
    return c.x > 235 && c.y > 235 && c.z > 235;
}
bool Dark(glm::ivec3 c) {
    return c.x < 60 && c.y < 60 && c.z < 60;
}
// The first level's runner colour, and the ropes' of that colour, lit or in shade.
bool Yellow(glm::ivec3 c) {
    return c.x > 120 && c.y > 90 && c.z < 80 && c.x > c.z + 80;
}

TEST(Screenshot, AFrameOfTheFirstRideShowsSkyPipeRunnerRopeAndPanels) {
    test::TempDir dir;
    const std::filesystem::path taps = dir.Write("start.txt", "10 tap\n");
    const std::filesystem::path shot = dir.Path() / "ride.png";
    const ProgramRun run =
        RunGame("--headless --screen 540x960 --save-dir " + dir.Path().string() + " --taps " + taps.string() +
                " --screenshot " + shot.string() + " --at-frame 90");
    if (run.status != 0 && run.out.find("no OpenGL") != std::string::npos) PS_END_WITHOUT_GL(run.out);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("wrote frame 90 to " + shot.string()), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"frames\":91"), std::string::npos) << "ends with the screenshot's frame";

    engine::Image image;
    std::string error;
    ASSERT_TRUE(engine::Screenshot::ReadPng(shot, image, &error)) << error;
    ASSERT_EQ(image.size, glm::ivec2(540, 960));

    // The sky: blue overhead, paler toward the horizon, with white clouds drifting in the top band.
    const glm::ivec4 zenith = image.Pixel(480, 2);
    const glm::ivec4 lower = image.Pixel(480, 400);
    EXPECT_TRUE(Sky(glm::ivec3(zenith))) << glm::to_string(zenith);
    EXPECT_LT(zenith.x + zenith.y + zenith.z, lower.x + lower.y + lower.z);
    EXPECT_GT(Count(image, {0, 0}, {540, 120}, White), 2000) << "clouds";

    // The pipe the runner rides, coming toward the camera at the bottom centre, grey against the sky.
    EXPECT_GT(Count(image, {250, 880}, {290, 950}, Grey), 40 * 70 * 9 / 10);
    EXPECT_EQ(Count(image, {250, 880}, {290, 950}, Sky), 0);

    // The runner on the pipe ahead of the camera: the yellow of its colour (body and helmet), the dark
    // legs and board below, and its soft shadow on the pipe.
    EXPECT_GT(Count(image, {240, 370}, {300, 440}, Yellow), 300);
    EXPECT_GT(Count(image, {245, 440}, {295, 495}, Dark), 50);
    // A rope across the pipe just ahead of the runner: yellow too, thin (rows of sky between the
    // ropes), and the halves swung open behind it at either side.
    EXPECT_GT(Count(image, {190, 400}, {240, 430}, Yellow), 60);
    EXPECT_GT(Count(image, {300, 400}, {350, 430}, Yellow), 60);
    EXPECT_GT(Count(image, {190, 400}, {240, 430}, Sky), 200) << "a thin rope, not a bar";

    // The level label: white letters outlined in dark at the top centre.
    EXPECT_GT(Count(image, {180, 55}, {360, 100}, White), 300);
    EXPECT_GT(Count(image, {180, 55}, {360, 100}, Dark), 300);

    // The HUD panels (the diamond counter at the top right, the fever gauge at the left) are rounded,
    // translucent and shaded: their corners show the sky, their middles are darker than the sky and
    // not one flat grey.
    struct Panel {
        const char* name;
        glm::ivec2 from, to;  // the panel's rectangle at 540x960
    };
    for (const Panel& panel :
         {Panel{"diamonds", {400, 50}, {525, 93}}, Panel{"fever", {15, 320}, {43, 640}}}) {
        SCOPED_TRACE(panel.name);
        EXPECT_TRUE(Sky(glm::ivec3(image.Pixel(panel.from.x, panel.from.y)))) << "a rounded corner";
        EXPECT_TRUE(Sky(glm::ivec3(image.Pixel(panel.to.x - 1, panel.to.y - 1)))) << "a rounded corner";
        const glm::ivec2 mid = (panel.from + panel.to) / 2;
        const glm::ivec3 inside(image.Pixel(mid.x, mid.y));
        EXPECT_LT(inside.x + inside.y + inside.z, 3 * 150) << "darker than the sky behind it";
        EXPECT_GT(inside.z, inside.x + 8) << "tinted, not grey";
        EXPECT_LT(Count(image, panel.from + 6, panel.to - 6, Grey),
                  (panel.to - panel.from - 12).x * (panel.to - panel.from - 12).y / 2);
    }
}

TEST(Screenshot, AFrameNeverReachedOrAnUnwritableFileFails) {
    test::TempDir dir;
    const std::string common = "--headless --screen 270x480 --save-dir " + dir.Path().string();
    const ProgramRun early =
        RunGame(common + " --frames 5 --screenshot " + (dir.Path() / "a.png").string() + " --at-frame 10");
    if (early.out.find("no OpenGL") != std::string::npos) PS_END_WITHOUT_GL(early.out);
    EXPECT_EQ(early.status, 1);
    EXPECT_NE(early.out.find("the run ended after 5 frames, before frame 10"), std::string::npos)
        << early.out;

    const std::filesystem::path nowhere = dir.Path() / "no-such-folder" / "b.png";
    const ProgramRun unwritable = RunGame(common + " --screenshot " + nowhere.string() + " --at-frame 2");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.out.find(nowhere.string()), std::string::npos) << unwritable.out;
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST(WindowRun, WithoutADisplayTheGameSaysSoInOneLineAndTheBotRidesHeadless) {
    test::TempDir dir;
    // What a server without a display has: none named, no driver asked for. SDL then falls back to a
    // driver that shows nothing, which must count as no display rather than an invisible game.
    // The guard only turns a game that never ends (an invisible window) into a failure.
    const ProgramRun run = RunGame("--save-dir " + dir.Path().string(),
                                   "timeout 300 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    ASSERT_EQ(run.status, 0) << run.out;
    // stdout holds only the summary; every other line is stderr, which keeps to our one line.
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0].rfind("pipeskate: no display", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("; the bot rides a level headless instead"), std::string::npos) << lines[0];
    const nlohmann::json summary = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(summary["outcome"], "fail");
    EXPECT_EQ(summary["level"], 1001);
    EXPECT_GT(summary["passes_right"].get<int>(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "save.db"));
}

}  // namespace
