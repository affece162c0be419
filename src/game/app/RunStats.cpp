/*
 * Keeps a run's counters in static fields that are raised as events are reported. Totals span the
 * rides of a run; a new map restarts only the running combo. To decide whether the level was
 * finished, the place where a ride ended is compared with the pipe that reaches farthest, worked
 * out from the map at that moment.
 */
#include "game/app/RunStats.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "game/ride/Pipe.h"

namespace {

// The pipe whose end lies farthest from where the runner starts: running off its end is the end of
// the level.
Map::PipePlace FarthestPipe(const Map& map) {
    Map::PipePlace best;
    const Pipe* first = map.rightPipeList.empty() ? nullptr : map.rightPipeList.front().Get();
    if (!first || !first->spline) return best;
    const glm::vec3 start = first->spline->PointAt(0.0f);
    // Below any real distance, so even a pipe that ends at the start point is taken.
    float farthest = -1.0f;
    for (bool right : {true, false}) {
        const auto& row = right ? map.rightPipeList : map.leftPipeList;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const Pipe* pipe = row[i].Get();
            if (!pipe || !pipe->spline) continue;
            const glm::vec3 d = pipe->spline->PointAt(1.0f) - start;
            // Height is ignored: an end 3 across, 10 up and 4 along gives 5.
            const float along = glm::length(glm::vec2(d.x, d.z));
            // On equal distances the earlier pipe stays, right row first.
            if (along > farthest) {
                farthest = along;
                best = {right, static_cast<int>(i)};
            }
        }
    }
    return best;
}

}  // namespace

void RunStats::LevelLoaded() {
    ++s_rides;
    s_combo = 0;
}

void RunStats::Pass(bool right) {
    if (right) {
        ++s_passesRight;
        // Right, right, wrong, right runs the combo 1, 2, 0, 1 and leaves the maximum at 2.
        s_comboMax = std::max(s_comboMax, ++s_combo);
    } else {
        ++s_passesWrong;
        s_combo = 0;
    }
}

void RunStats::DiamondPicked() {
    ++s_diamondsPicked;
}

void RunStats::FeverStarted() {
    ++s_fevers;
}

void RunStats::ResultScreen() {
    const std::uint64_t frame = engine::Runtime::Current().GetTrace().Frame();
    // Tests for presence, not for zero, so a first result in frame 0 is kept.
    if (!s_resultFrame) s_resultFrame = frame;
    s_lastResultFrame = frame;
    ++s_resultScreens;
}

void RunStats::RideEnded(std::string_view cause, Map::PipePlace place) {
    const Map* map = Map::Inst.Get();
    if (!map || cause != "end" || place.index < 0) return;
    const Map::PipePlace last = FarthestPipe(*map);
    if (last.index == place.index && last.right == place.right) s_finished = true;
}

void RunStats::ResetStatics() {
    s_rides = 0;
    s_passesRight = 0;
    s_passesWrong = 0;
    s_combo = 0;
    s_comboMax = 0;
    s_diamondsPicked = 0;
    s_fevers = 0;
    s_resultFrame.reset();
    s_lastResultFrame = 0;
    s_resultScreens = 0;
    s_finished = false;
}
