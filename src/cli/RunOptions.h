// What one run of the game from the command line is asked to do, and the defaults the command line
// fills in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Screen.h"

struct RunOptions {
    std::filesystem::path assets;
    std::filesystem::path saveDir;
    std::optional<std::filesystem::path> taps;
    std::optional<std::filesystem::path> trace;
    /// Frames to run headless; none runs until the game quits (or, with the options below, until
    /// their own limit).
    std::optional<std::uint64_t> frames;
    std::uint64_t seed = 0;
    glm::ivec2 screen = engine::kReferenceScreen;
    bool log = false;
    /// Headless runs mix their sound silently, in step with the game (no device, nothing decoded);
    /// this plays it on the sound device as windowed play always does.
    bool soundDevice = false;
    /// The autoplay bot plays (alongside any taps file).
    bool autoplay = false;
    /// End the run in the frame the result screen is asked for.
    bool untilResult = false;
    /// With autoplay: rides to play; the bot replays after each result screen but the last, and the
    /// run ends a moment after the last one.
    int rides = 1;
    /// The level number to play instead of the saved progress's; the save is left as it is.
    std::optional<std::int32_t> level;
    /// Draw this level from above into plotFile (after riding it when autoplay is on).
    std::optional<std::int32_t> plotLevel;
    std::filesystem::path plotFile;
    /// Play in a window on the display (the fixed step at the display's pace) instead of headless.
    bool windowed = false;
    /// Write frame screenshotFrame (counted from 0, as in the taps file) as a PNG; headless runs draw
    /// it offscreen.
    std::optional<std::filesystem::path> screenshot;
    std::uint64_t screenshotFrame = 0;
};

/// Frames an autoplay run lasts when neither --frames nor --until-result says: one ride of the
/// longest level and its result screen, with room to spare.
inline constexpr std::uint64_t kAutoplayFrames = std::uint64_t{60} * 120;
/// The most frames a run that waits for something (the result screen, a level to stand ready) lasts
/// without --frames, so that content that never gets there still ends the run.
inline constexpr std::uint64_t kWaitingFrames = std::uint64_t{60} * 600;
/// The window's size when --screen does not say (a headless run's is the reference screen).
inline constexpr glm::ivec2 kWindowScreen{540, 960};

/// How many frames the run may take at most; none for no limit.
std::optional<std::uint64_t> FrameLimit(const RunOptions& options);
/// Where saves live by default: $XDG_DATA_HOME/pipeskate, else ~/.local/share/pipeskate.
std::filesystem::path DefaultSaveDir();
/// True when the level table has a row for this level number.
bool IsLevelNumber(std::int32_t level);
