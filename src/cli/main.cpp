// The command line: windowed play or a headless run (fixed step, scripted taps, trace, summary).
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/ContentCheck.h"
#include "cli/Run.h"

namespace {

// An option's value as it may be shown in one line: control bytes as '?', long values cut.
std::string Shown(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 40))
        out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return text.size() > 40 ? out + "..." : out;
}

// The whole text as a decimal number of T; none when it is not one or does not fit T.
template <typename T>
std::optional<T> WholeNumber(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

// Reads an option's whole number in [min, max] into out; false after saying so in one line.
template <typename T>
bool ParseNumber(const char* option, const std::string& text, T min, T max, T& out) {
    const std::optional<T> value = WholeNumber<T>(text);
    if (value && *value >= min && *value <= max) {
        out = *value;
        return true;
    }
    std::fprintf(stderr, "pipeskate: %s: expected a whole number from %s to %s, got \"%s\"\n", option,
                 std::to_string(min).c_str(), std::to_string(max).c_str(), Shown(text).c_str());
    return false;
}

bool ParseScreen(const std::string& text, glm::ivec2& out) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const auto w = WholeNumber<std::int32_t>(std::string_view(text).substr(0, x));
    const auto h = WholeNumber<std::int32_t>(std::string_view(text).substr(x + 1));
    if (!w || !h || *w < 16 || *h < 16 || *w > 8192 || *h > 8192) return false;
    out = {*w, *h};
    return true;
}

// What the command line holds once parsed, before its values are read: numbers are taken as text
// and read afterwards, so that each out of range is one line naming its option.
struct CommandLine {
    RunOptions options;
    bool headless = false;
    bool checkContent = false;
    std::string frames;
    std::string seed;
    std::string rides;
    std::string screen;
    std::string saveDir;
    std::string assets;
    std::string taps;
    std::string trace;
    std::string level;
    std::vector<std::string> plot;
    std::string screenshot;
    std::string atFrame;
    CLI::Option* framesOption = nullptr;
    CLI::Option* levelOption = nullptr;
    CLI::Option* atFrameOption = nullptr;
};

// Declares every option of the program on app, each bound to its place in line.
void AddOptions(CLI::App& app, CommandLine& line) {
    RunOptions& options = line.options;
    app.set_version_flag("--version", std::string("pipeskate ") + PIPESKATE_VERSION);
    app.add_flag("--headless", line.headless, "Run without a window, with the fixed time step");
    line.framesOption = app.add_option("--frames", line.frames, "Frames to run headless, then exit");
    app.add_option("--taps", line.taps, "Taps file: scripted input for a headless run")
        ->check(CLI::ExistingFile);
    app.add_option("--seed", line.seed, "Seed of the random numbers");
    app.add_option("--screen", line.screen,
                   "Screen size WxH (the window's: default 540x960; headless: 1080x1920)");
    app.add_option("--save-dir", line.saveDir, "Folder of save.db and outbox.jsonl");
    app.add_option("--assets", line.assets, "Assets folder")->check(CLI::ExistingDirectory);
    app.add_option("--trace", line.trace, "Write the trace (JSON lines) to this file");
    app.add_flag("--log", options.log, "Keep the game's log on (it switches it off at start-up)");
    app.add_flag("--sound-device", options.soundDevice,
                 "Headless: play the sound on the sound device (else it is mixed silently)");
    app.add_flag("--check-content", line.checkContent,
                 "Load every template, scene and asset; report every problem");
    app.add_flag("--autoplay", options.autoplay, "Let the bot play (it taps like a player)");
    app.add_option("--rides", line.rides,
                   "With --autoplay: rides to play, replaying after each result screen");
    app.add_flag("--until-result", options.untilResult,
                 "End the run in the frame the result screen is asked for");
    line.levelOption = app.add_option("--level", line.level,
                                      "Play this level number (1001 is the first) without touching the save");
    app.add_option("--plot-level", line.plot,
                   "Draw level N from above into FILE.png (with --autoplay: ridden first)")
        ->expected(2)
        ->type_name("N FILE");
    auto* shotOpt = app.add_option("--screenshot", line.screenshot,
                                   "Write a frame as a PNG (headless runs draw it offscreen)");
    line.atFrameOption =
        app.add_option("--at-frame", line.atFrame, "With --screenshot: the frame, counted from 0");
    shotOpt->needs(line.atFrameOption);
    line.atFrameOption->needs(shotOpt);
}

// A level option's number, which the level table must hold; false after saying so in one line.
bool ParseLevel(const char* option, const std::string& text, std::int32_t& out) {
    const auto n = WholeNumber<std::int32_t>(text);
    if (!n || !IsLevelNumber(*n)) {
        std::fprintf(stderr, "pipeskate: %s: no level \"%s\" in the level table\n", option,
                     Shown(text).c_str());
        return false;
    }
    out = *n;
    return true;
}

// Reads the options' numbers, the screen and the levels into line.options; false after saying what
// is wrong in one line.
bool ReadValues(CommandLine& line) {
    RunOptions& options = line.options;
    if (!line.screen.empty() && !ParseScreen(line.screen, options.screen)) {
        std::fprintf(stderr, "pipeskate: --screen: expected WIDTHxHEIGHT between 16 and 8192, got \"%s\"\n",
                     Shown(line.screen).c_str());
        return false;
    }
    constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t frameCount = 0;
    if (*line.framesOption && !ParseNumber("--frames", line.frames, std::uint64_t{1}, kMaxU64, frameCount))
        return false;
    if (*line.framesOption) options.frames = frameCount;
    if (!line.seed.empty() && !ParseNumber("--seed", line.seed, std::uint64_t{0}, kMaxU64, options.seed))
        return false;
    if (!line.rides.empty() && !ParseNumber("--rides", line.rides, 1, 1000, options.rides)) return false;
    if (*line.atFrameOption && !ParseNumber("--at-frame", line.atFrame, std::uint64_t{0},
                                            std::uint64_t{1000000000}, options.screenshotFrame))
        return false;
    if (*line.levelOption) {
        std::int32_t level = 0;
        if (!ParseLevel("--level", line.level, level)) return false;
        options.level = level;
    }
    if (!line.plot.empty()) {
        std::int32_t level = 0;
        if (!ParseLevel("--plot-level", line.plot[0], level)) return false;
        options.plotLevel = level;
        options.plotFile = line.plot[1];
    }
    return true;
}

// Fills in the files and folders, the screenshot and the kind of run.
void ReadPlaces(CommandLine& line) {
    RunOptions& options = line.options;
    options.saveDir = line.saveDir.empty() ? DefaultSaveDir() : std::filesystem::path(line.saveDir);
    if (!line.taps.empty()) options.taps = line.taps;
    if (!line.trace.empty()) options.trace = line.trace;
    if (!line.screenshot.empty()) {
        options.screenshot = line.screenshot;
    } else {
        options.screenshotFrame = 0;
    }
    options.windowed = !line.headless && !options.plotLevel;
    if (options.windowed && line.screen.empty()) options.screen = kWindowScreen;
}

}  // namespace

int main(int argc, char** argv) try {
    CLI::App app{"pipeskate: ride the pipes, tap to jump across"};
    CommandLine line;
    line.options.assets = PIPESKATE_DEFAULT_ASSETS;
    AddOptions(app, line);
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
    if (!ReadValues(line)) return 2;
    if (!line.assets.empty()) line.options.assets = line.assets;
    if (line.checkContent) return CheckContent(line.options.assets);
    ReadPlaces(line);
    return Run(line.options);
} catch (const std::exception& e) {
    // A fault of our own (an option table CLI11 refuses, memory): one line and a failure status.
    std::fprintf(stderr, "pipeskate: %s\n", e.what());
    return 1;
}
