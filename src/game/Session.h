// One run of the game from the command line: the runtime, the start-up scene, the frame loop and the
// summary printed at exit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include <glm/glm.hpp>

struct SessionOptions {
    std::filesystem::path assets;
    std::filesystem::path saveDir;
    std::optional<std::filesystem::path> taps;
    std::optional<std::filesystem::path> trace;
    /// Frames to run headless; none runs until the game quits.
    std::optional<std::uint64_t> frames;
    std::uint64_t seed = 0;
    glm::ivec2 screen{1080, 1920};
    bool log = false;
};

/// Runs the game headless with the fixed step and prints the summary line; returns the exit status.
int RunHeadless(const SessionOptions& options);
/// Loads every template, scene and data asset and prints every problem; 0 when there is none.
int CheckContent(const std::filesystem::path& assets);
/// Where saves live by default: $XDG_DATA_HOME/pipeskate, else ~/.local/share/pipeskate.
std::filesystem::path DefaultSaveDir();
