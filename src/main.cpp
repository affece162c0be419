// The command line: windowed play or a headless run (fixed step, scripted taps, trace, summary).
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "game/Session.h"

namespace {

// An option's value as it may be shown in one line: control bytes as '?', long values cut.
std::string Shown(std::string_view text) {
    std::string out;
    // Bytes are compared as unsigned: where char is signed, a UTF-8 byte such as 0xC3 would be
    // negative and come out as '?'.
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
    // from_chars skips no blanks and stops at the first byte that is no digit, so "12x" leaves ptr
    // short of end and is refused. A value too large for T sets ec instead of wrapping: 4294967836
    // as an int32 is refused, not read as 540.
    if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

// Reads an option's whole number in [min, max] into out; false after saying so in one line.
template <typename T>
bool ParseNumber(const char* option, const std::string& text, T min, T max, T& out) {
    const std::optional<T> value = WholeNumber<T>(text);
    // Both limits are allowed values. On failure out keeps what it held, so a default in it
    // survives.
    if (value && *value >= min && *value <= max) {
        out = *value;
        return true;
    }
    std::fprintf(stderr, "pipeskate: %s: expected a whole number from %s to %s, got \"%s\"\n", option,
                 std::to_string(min).c_str(), std::to_string(max).c_str(), Shown(text).c_str());
    return false;
}

bool ParseScreen(const std::string& text, glm::ivec2& out) {
    // The first x splits the text: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2"
    // for the height, which WholeNumber refuses.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const auto w = WholeNumber<std::int32_t>(std::string_view(text).substr(0, x));
    // With nothing after the x, as in "540x", x + 1 equals the size; substr allows that and gives
    // an empty view, which is no number.
    const auto h = WholeNumber<std::int32_t>(std::string_view(text).substr(x + 1));
    if (!w || !h || *w < 16 || *h < 16 || *w > 8192 || *h > 8192) return false;
    out = {*w, *h};
    return true;
}

}  // namespace

// NOLINTNEXTLINE(readability-function-size): to be split with the command line's move to the run-tools layer
int main(int argc, char** argv) try {
    CLI::App app{"pipeskate: ride the pipes, tap to jump across"};
    app.set_version_flag("--version", std::string("pipeskate ") + PIPESKATE_VERSION);

    SessionOptions options;
    options.assets = PIPESKATE_DEFAULT_ASSETS;
    bool headless = false;
    bool checkContent = false;
    // Numbers are taken as text and read here: each out of range is one line naming its option.
    std::string frames;
    std::string seed;
    std::string rides;
    std::string screen;
    std::string saveDir;
    std::string assets;
    std::string taps;
    std::string trace;

    app.add_flag("--headless", headless, "Run without a window, with the fixed time step");
    auto* framesOpt = app.add_option("--frames", frames, "Frames to run headless, then exit");
    // The check only asks for an existing path that is not a directory, so /dev/zero passes here
    // and is refused later in the run.
    app.add_option("--taps", taps, "Taps file: scripted input for a headless run")->check(CLI::ExistingFile);
    app.add_option("--seed", seed, "Seed of the random numbers");
    app.add_option("--screen", screen,
                   "Screen size WxH (the window's: default 540x960; headless: 1080x1920)");
    app.add_option("--save-dir", saveDir, "Folder of save.db and outbox.jsonl");
    app.add_option("--assets", assets, "Assets folder")->check(CLI::ExistingDirectory);
    app.add_option("--trace", trace, "Write the trace (JSON lines) to this file");
    app.add_flag("--log", options.log, "Keep the game's log on (it switches it off at start-up)");
    app.add_flag("--check-content", checkContent,
                 "Load every template, scene and asset; report every problem");
    app.add_flag("--autoplay", options.autoplay, "Let the bot play (it taps like a player)");
    app.add_option("--rides", rides, "With --autoplay: rides to play, replaying after each result screen");
    app.add_flag("--until-result", options.untilResult,
                 "End the run in the frame the result screen is asked for");
    std::string level;
    // The handle is kept to ask after parsing whether the option was given.
    auto* levelOpt = app.add_option("--level", level,
                                    "Play this level number (1001 is the first) without touching the save");
    std::vector<std::string> plot;
    app.add_option("--plot-level", plot,
                   "Draw level N from above into FILE.png (with --autoplay: ridden first)")
        ->expected(2)
        ->type_name("N FILE");

    std::string screenshot;
    std::string atFrame;
    auto* shotOpt = app.add_option("--screenshot", screenshot,
                                   "Write a frame as a PNG (headless runs draw it offscreen)");
    auto* atOpt = app.add_option("--at-frame", atFrame, "With --screenshot: the frame, counted from 0");
    // Each option needs the other, so one alone is a parse error with status 2. Further down, a
    // screenshot file therefore comes with a frame number that was read.
    shotOpt->needs(atOpt);
    atOpt->needs(shotOpt);

    try {
        // Help and version requests arrive as exceptions derived from ParseError. They must be
        // caught before it, or --help would end as an error with status 2.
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
                     Shown(screen).c_str());
        return 2;
    }
    constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();
    // Zero here only means not read yet: --frames starts at 1, and frameCount reaches the options
    // only when that option was given.
    std::uint64_t frameCount = 0;
    std::uint64_t shotFrame = 0;
    // T is deduced from the limits and the target together, so the small limits are spelled as
    // uint64_t; a plain 1 beside kMaxU64 would not compile.
    if (*framesOpt && !ParseNumber("--frames", frames, std::uint64_t{1}, kMaxU64, frameCount)) return 2;
    if (!seed.empty() && !ParseNumber("--seed", seed, std::uint64_t{0}, kMaxU64, options.seed)) return 2;
    if (!rides.empty() && !ParseNumber("--rides", rides, 1, 1000, options.rides)) return 2;
    if (*atOpt && !ParseNumber("--at-frame", atFrame, std::uint64_t{0}, std::uint64_t{1000000000}, shotFrame))
        return 2;
    if (*levelOpt) {
        // Read as an int32 before the table is asked: 4294968297 does not fit and is refused,
        // where a narrowing cast would make it level 1001.
        const auto n = WholeNumber<std::int32_t>(level);
        if (!n || !IsLevelNumber(*n)) {
            std::fprintf(stderr, "pipeskate: --level: no level \"%s\" in the level table\n",
                         Shown(level).c_str());
            return 2;
        }
        options.level = *n;
    }
    if (!plot.empty()) {
        // The option takes exactly two values, so a plot that is not empty has both the level and
        // the file name.
        const auto n = WholeNumber<std::int32_t>(plot[0]);
        if (!n || !IsLevelNumber(*n)) {
            std::fprintf(stderr, "pipeskate: --plot-level: no level \"%s\" in the level table\n",
                         Shown(plot[0]).c_str());
            return 2;
        }
        options.plotLevel = *n;
        options.plotFile = plot[1];
    }
    // Must come before the content check, which reads options.assets; without --assets the
    // built-in default stays.
    if (!assets.empty()) options.assets = assets;
    // Ends here with the check's own status, before a save folder is chosen. The numbers above
    // were already judged, so a bad one gives status 2 even with --check-content.
    if (checkContent) return CheckContent(options.assets);
    options.saveDir = saveDir.empty() ? DefaultSaveDir() : std::filesystem::path(saveDir);
    if (!taps.empty()) options.taps = taps;
    if (!trace.empty()) options.trace = trace;
    if (*framesOpt) options.frames = frameCount;

    if (!screenshot.empty()) {
        options.screenshot = screenshot;
        options.screenshotFrame = shotFrame;
    }
    // Plotting a level opens no window, even without --headless.
    options.windowed = !headless && !options.plotLevel;
    // Decided last, since it depends on the mode. A size given with --screen is kept, and a run
    // without a window keeps the default already in options.
    if (options.windowed && screen.empty()) options.screen = kWindowScreen;
    return Run(options);
} catch (const std::exception& e) {
    // A fault of our own (an option table CLI11 refuses, memory): one line and a failure status.
    std::fprintf(stderr, "pipeskate: %s\n", e.what());
    // Differs from the 2 given for bad arguments. The try spans the whole of main, so an exception
    // that leaves Run or CheckContent ends here too.
    return 1;
}
