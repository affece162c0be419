/*
 * Counts passes, combos, fevers, diamonds and result screens from trace events, then puts the
 * totals into a summary object. Scan remembers how far it has read, so each event is counted once
 * and a call goes through the new ones only. A death at a pipe's end is judged against the map
 * that stands at that moment, so Scan has to run before that map is replaced. The pass, fever and
 * diamond counts in Summary are those Scan has taken in, while rides are counted from the trace
 * itself.
 */
#include "cli/RunWatch.h"

#include <algorithm>
#include <string>

#include "game/app/GameManger.h"
#include "game/app/LevelTemplate.h"
#include "game/app/UserData.h"
#include "game/ride/Map.h"
#include "game/ride/Pipe.h"

namespace {

// The pipe whose end lies farthest from where the runner starts: running off its end is the end of
// the level.
Map::PipePlace FarthestPipe(const Map& map) {
    Map::PipePlace best;
    const Pipe* first = map.rightPipeList.empty() ? nullptr : map.rightPipeList.front().Get();
    if (!first || !first->spline) return best;
    const glm::vec3 start = first->spline->PointAt(0.0f);
    // Below any length, so the first pipe with a spline is taken even at distance 0.
    float farthest = -1.0f;
    for (bool right : {true, false}) {
        const auto& row = right ? map.rightPipeList : map.leftPipeList;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const Pipe* pipe = row[i].Get();
            if (!pipe || !pipe->spline) continue;
            const glm::vec3 d = pipe->spline->PointAt(1.0f) - start;
            // Height is left out: an offset of (3, 10, 4) counts as 5.
            const float along = glm::length(glm::vec2(d.x, d.z));
            if (along > farthest) {
                farthest = along;
                best = {right, static_cast<int>(i)};
            }
        }
    }
    return best;
}

}  // namespace

void RunWatch::Scan(const engine::Trace& trace) {
    const auto& events = trace.Events();
    for (; m_seen < events.size(); ++m_seen) {
        const auto& e = events[m_seen];
        const std::string name = e.value("event", "");
        if (name == "pass") {
            if (e.value("right", false)) {
                ++passesRight;
                // Right, right, wrong, right leaves comboMax at 2 and m_combo at 1.
                comboMax = std::max(comboMax, ++m_combo);
            } else {
                ++passesWrong;
                m_combo = 0;
            }
        } else if (name == "diamond_picked") {
            ++diamondsPicked;
        } else if (name == "fever_start") {
            ++fevers;
        } else if (name == "result_screen") {
            // Results at frames 100 and 250 leave resultFrame at 100 and lastResultFrame at 250.
            if (!resultFrame) resultFrame = e.value("frame", std::uint64_t{0});
            lastResultFrame = e.value("frame", std::uint64_t{0});
            ++resultScreens;
        } else if (name == "death") {
            const Map* map = Map::Inst.Get();
            if (map && e.value("cause", "") == "end") {
                const Map::PipePlace last = FarthestPipe(*map);
                // An event without a pipe reads as -1, which no index past the first test equals.
                if (last.index >= 0 && e.value("row", "") == (last.right ? "right" : "left") &&
                    e.value("pipe", -1) == last.index) {
                    finished = true;
                }
            }
        } else if (name == "level_load") {
            // A new ride starts its combo afresh; comboMax keeps the best of all rides.
            m_combo = 0;
        }
    }
}

nlohmann::ordered_json RunWatch::Summary(engine::Runtime& runtime, std::uint64_t frames) const {
    nlohmann::ordered_json s;
    s["frames"] = frames;
    s["level"] = GameManger::LevelId;
    if (GameManger::levelTmp) {
        s["map"] = GameManger::levelTmp->map;
    } else {
        s["map"] = nullptr;
    }
    // Every end of a ride asks for the result screen in its fail form; nothing asks for a win.
    s["outcome"] = resultFrame ? "fail" : "none";
    if (resultFrame) {
        s["result_frame"] = *resultFrame;
    } else {
        s["result_frame"] = nullptr;
    }
    s["rides"] = runtime.GetTrace().Count("level_load");
    s["passes_right"] = passesRight;
    s["passes_wrong"] = passesWrong;
    s["combo_max"] = comboMax;
    s["fevers"] = fevers;
    s["diamonds_picked"] = diamondsPicked;
    s["diamonds_saved"] = UserData::diamond.GetInt();
    s["finished"] = finished;
    return s;
}
