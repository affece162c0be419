// The command line: windowed play or a headless run (fixed step, scripted taps, trace, summary).
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "game/Session.h"

namespace {

bool ParseScreen(const std::string& text, glm::ivec2& out) {
    int w = 0;
    int h = 0;
    char x = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    out = {w, h};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"pipeskate: ride the pipes, tap to jump across"};
    app.set_version_flag("--version", std::string("pipeskate ") + PIPESKATE_VERSION);

    SessionOptions options;
    options.assets = PIPESKATE_DEFAULT_ASSETS;
    bool headless = false;
    bool checkContent = false;
    std::uint64_t frames = 0;
    std::string screen;
    std::string saveDir;
    std::string assets;
    std::string taps;
    std::string trace;

    app.add_flag("--headless", headless, "Run without a window, with the fixed time step");
    auto* framesOpt =
        app.add_option("--frames", frames, "Frames to run headless, then exit")->check(CLI::PositiveNumber);
    app.add_option("--taps", taps, "Taps file: scripted input for a headless run")->check(CLI::ExistingFile);
    app.add_option("--seed", options.seed, "Seed of the random numbers");
    app.add_option("--screen", screen,
                   "Screen size WxH (the window's: default 540x960; headless: 1080x1920)");
    app.add_option("--save-dir", saveDir, "Folder of save.db and outbox.jsonl");
    app.add_option("--assets", assets, "Assets folder")->check(CLI::ExistingDirectory);
    app.add_option("--trace", trace, "Write the trace (JSON lines) to this file");
    app.add_flag("--log", options.log, "Keep the game's log on (it switches it off at start-up)");
    app.add_flag("--sound-device", options.soundDevice,
                 "Headless: play the sound on the sound device (else it is mixed silently)");
    app.add_flag("--check-content", checkContent,
                 "Load every template, scene and asset; report every problem");
    app.add_flag("--autoplay", options.autoplay, "Let the bot play (it taps like a player)");
    app.add_option("--rides", options.rides,
                   "With --autoplay: rides to play, replaying after each result screen")
        ->check(CLI::Range(1, 1000));
    app.add_flag("--until-result", options.untilResult,
                 "End the run in the frame the result screen is asked for");
    std::int32_t level = 0;
    auto* levelOpt = app.add_option("--level", level,
                                    "Play this level number (1001 is the first) without touching the save");
    std::vector<std::string> plot;
    app.add_option("--plot-level", plot,
                   "Draw level N from above into FILE.png (with --autoplay: ridden first)")
        ->expected(2)
        ->type_name("N FILE");

    std::string screenshot;
    std::uint64_t atFrame = 0;
    auto* shotOpt = app.add_option("--screenshot", screenshot,
                                   "Write a frame as a PNG (headless runs draw it offscreen)");
    auto* atOpt = app.add_option("--at-frame", atFrame, "With --screenshot: the frame, counted from 0")
                      ->check(CLI::Range(std::uint64_t{0}, std::uint64_t{1000000000}));
    shotOpt->needs(atOpt);
    atOpt->needs(shotOpt);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "pipeskate: %s\nRun with --help to see the options.\n", e.what());
        return 2;
    }
    if (!screen.empty() && !ParseScreen(screen, options.screen)) {
        std::fprintf(stderr, "pipeskate: --screen: expected WIDTHxHEIGHT between 16 and 8192, got \"%s\"\n",
                     screen.c_str());
        return 2;
    }
    if (*levelOpt) {
        if (!IsLevelNumber(level)) {
            std::fprintf(stderr, "pipeskate: --level: no level %d in the level table\n", level);
            return 2;
        }
        options.level = level;
    }
    if (!plot.empty()) {
        std::int32_t n = 0;
        char extra = 0;
        if (std::sscanf(plot[0].c_str(), "%d%c", &n, &extra) != 1 || !IsLevelNumber(n)) {
            std::fprintf(stderr, "pipeskate: --plot-level: no level \"%s\" in the level table\n",
                         plot[0].c_str());
            return 2;
        }
        options.plotLevel = n;
        options.plotFile = plot[1];
    }
    if (!assets.empty()) options.assets = assets;
    if (checkContent) return CheckContent(options.assets);
    options.saveDir = saveDir.empty() ? DefaultSaveDir() : std::filesystem::path(saveDir);
    if (!taps.empty()) options.taps = taps;
    if (!trace.empty()) options.trace = trace;
    if (*framesOpt) options.frames = frames;

    if (!screenshot.empty()) {
        options.screenshot = screenshot;
        options.screenshotFrame = atFrame;
    }
    options.windowed = !headless && !options.plotLevel;
    if (options.windowed && screen.empty()) options.screen = kWindowScreen;
    return Run(options);
}
