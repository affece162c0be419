// Collects what the plot shows while the run goes: the level as it stands before the ride (ropes
// still hanging, pickups not taken), then the runner's path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "cli/LevelPlot.h"

class PlotRecorder {
public:
    /// Called after each frame; true once there is nothing more to wait for (no ride to watch).
    bool AfterFrame(bool riding);
    /// Writes the plot; 0, or 1 after saying why.
    int Write(const std::filesystem::path& file, std::int32_t level);

private:
    std::optional<LevelPlot> m_plot;
    std::vector<glm::vec3> m_path;
    int m_settled = 0;
};
