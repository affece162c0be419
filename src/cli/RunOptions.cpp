/*
 * Works out what the options leave open: the frame cap, the default save folder and whether a
 * level number exists.
 */
#include "cli/RunOptions.h"

#include <cstdlib>

#include "game/app/LevelTemplate.h"

std::optional<std::uint64_t> FrameLimit(const RunOptions& options) {
    if (options.frames) return options.frames;
    // Tested before autoplay, so a bot run waiting for its result gets 36000 frames, not 7200 per
    // ride.
    if (options.untilResult || options.plotLevel) return kWaitingFrames;
    if (options.autoplay) return kAutoplayFrames * static_cast<std::uint64_t>(options.rides);
    // A headless screenshot with nothing else to wait for ends with its frame.
    if (options.screenshot && !options.windowed) return options.screenshotFrame + 1;
    return std::nullopt;
}

std::filesystem::path DefaultSaveDir() {
    // Set but empty counts as unset, else the path would be relative.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "pipeskate";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "pipeskate";
    }
    return std::filesystem::current_path() / "pipeskate-save";
}

bool IsLevelNumber(std::int32_t level) {
    return LevelTemplate::Tem(level) != nullptr;
}
