/*
 * Waits until runner and map are both live, takes one snapshot of the level, then adds the
 * runner's position after each frame of the ride. Write hands the gathered path over to the plot,
 * so it belongs after the last frame.
 */
#include "cli/PlotRecorder.h"

#include <cstdio>
#include <string>
#include <utility>

#include "game/app/GameManger.h"
#include "game/app/LevelTemplate.h"
#include "game/ride/Map.h"
#include "game/ride/Peaple.h"

namespace {

// Frames a plot without a ride waits once the runner stands on its pipe, so every pipe has hung
// its ropes.
constexpr int kPlotSettleFrames = 2;

}  // namespace

bool PlotRecorder::AfterFrame(bool riding) {
    Peaple* runner = Peaple::peaple.IsLive() ? Peaple::peaple.Get() : nullptr;
    if (!m_plot) {
        // Frames without a runner or a map don't count towards settling.
        if (!runner || !Map::Inst.IsLive()) return false;
        if (++m_settled < kPlotSettleFrames) return false;
        m_plot = LevelPlot::FromMap(*Map::Inst);
        return !riding;
    }
    // Waiting before the start and frames after death add no points, so the path ends at the last
    // position recorded alive.
    if (runner && runner->IsStart && !runner->IsDead) m_path.push_back(runner->GetTransform().Position());
    return false;
}

int PlotRecorder::Write(const std::filesystem::path& file, std::int32_t level) {
    // Without a snapshot there is nothing to draw, so the run reports failure.
    if (!m_plot) {
        std::fprintf(stderr, "pipeskate: level %d never stood ready to be plotted\n", level);
        return 1;
    }
    std::string title = "level " + std::to_string(level);
    if (GameManger::levelTmp) title += " (map " + std::to_string(GameManger::levelTmp->map) + ")";
    m_plot->SetTitle(title);
    m_plot->SetPath(std::move(m_path));
    std::string error;
    if (!m_plot->WritePng(file, &error)) {
        std::fprintf(stderr, "pipeskate: %s\n", error.c_str());
        return 1;
    }
    const glm::ivec2 size = m_plot->Size();
    std::fprintf(stderr, "pipeskate: plotted level %d to %s (%dx%d)\n", level, file.c_str(), size.x, size.y);
    return 0;
}
