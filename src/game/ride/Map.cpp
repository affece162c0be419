/*
 * Collects the two rows of pipes on creation, then on the first frame makes the runner and sets it
 * on the right row's first pipe. The static calls go through the live map: the nearest-pipe
 * queries serve the runner's jumps, FindPipe turns a spline back into a row and index, and fever
 * reaches the pipes by way of EachPipe. The rows hold references that are checked at use, so the
 * lookups and walks skip a pipe that has gone.
 */
#include "game/ride/Map.h"

#include "engine/Runtime.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "game/ride/Peaple.h"
#include "game/ride/Pipe.h"

namespace {

constexpr const char* kRunnerTemplate = "Prefab/People/people";

Map* Live() {
    return Map::Inst.IsLive() ? Map::Inst.Get() : nullptr;
}

std::vector<engine::Ref<Pipe>> CollectRow(const engine::Ref<engine::GameObject>& parent) {
    std::vector<engine::Ref<Pipe>> row;
    if (!parent) return row;
    for (Pipe* pipe : parent->FindComponentsInTree<Pipe>()) {
        // A pipe that is switched off now stays out of the row even if it is enabled later,
        // because the rows are collected once.
        if (pipe->Enabled() && Pipe::ActiveUnder(pipe->Owner(), *parent)) row.emplace_back(pipe);
    }
    return row;
}

}  // namespace

void Map::VisitFields(engine::FieldVisitor& v) {
    v.Field("leftPipe", leftPipe);
    v.Field("rightPipe", rightPipe);
    v.Field("MaxDistance", MaxDistance);
    v.Field("peopleColor", peopleColor);
}

void Map::OnCreated() {
    Inst = this;
    leftPipeList = CollectRow(leftPipe);
    rightPipeList = CollectRow(rightPipe);
    m_walk.reserve(leftPipeList.size() + rightPipeList.size());
}

void Map::OnFirstFrame() {
    engine::GameObject* made = engine::Instantiate(kRunnerTemplate, engine::Placement::Own());
    Peaple* runner = made ? made->GetComponent<Peaple>() : nullptr;
    if (!runner) {
        engine::Log::Warning("Map: " + Owner().Name() + " could not make a runner from " + kRunnerTemplate);
        // Without a Peaple component the made object cannot ride, so it is removed instead of
        // being left in the scene.
        if (made) GetWorld().Destroy(*made);
        return;
    }
    runner->SetColor(peopleColor);
    made->SetParent(&Owner(), true);
    Pipe* first = rightPipeList.empty() ? nullptr : rightPipeList.front().Get();
    if (!first || !first->spline) {
        engine::Log::Warning("Map: " + Owner().Name() +
                             " has no pipe in its right row to start the runner on");
        return;
    }
    runner->SetSpline(first->spline.Get());
}

engine::Spline* Map::GetNearPipe(const engine::GameObject& people,
                                 const std::vector<engine::Ref<Pipe>>& row) const {
    const glm::vec3 at = people.GetTransform().Position();
    engine::Spline* best = nullptr;
    float bestDistance = 0.0f;
    for (const engine::Ref<Pipe>& ref : row) {
        const Pipe* pipe = ref.Get();
        engine::Spline* spline = pipe ? pipe->spline.Get() : nullptr;
        if (!spline) continue;
        // Measured to the nearest point of the spline, not to the pipe's origin. With MaxDistance
        // 5 and pipes at 6, 4 and 4, the first is out of reach, the second is taken and the third
        // does not replace it.
        const float d = glm::distance(spline->NearestFrame(at).position, at);
        if (d > MaxDistance) continue;
        // Strictly nearer only: on a tie the earlier pipe of the row keeps its place.
        if (!best || d < bestDistance) {
            best = spline;
            bestDistance = d;
        }
    }
    return best;
}

engine::Spline* Map::GetLeftNearPipe(const engine::GameObject& people) {
    const Map* map = Live();
    return map ? map->GetNearPipe(people, map->leftPipeList) : nullptr;
}

engine::Spline* Map::GetRightNearPipe(const engine::GameObject& people) {
    const Map* map = Live();
    return map ? map->GetNearPipe(people, map->rightPipeList) : nullptr;
}

Map::PipePlace Map::FindPipe(const engine::Spline* spline, bool fallbackRight) {
    const Map* map = Live();
    if (map && spline) {
        for (bool right : {true, false}) {
            const auto& row = right ? map->rightPipeList : map->leftPipeList;
            for (std::size_t i = 0; i < row.size(); ++i) {
                // The index counts slots, gone pipes included, so it does not shift when an
                // earlier pipe goes.
                if (row[i] && row[i]->spline == spline) return {right, static_cast<int>(i)};
            }
        }
    }
    return {fallbackRight, -1};
}

template <typename Fn>
void Map::EachPipe(Fn fn) {
    Map* map = Live();
    if (!map) return;
    std::vector<engine::Ref<Pipe>> nested;
    std::vector<engine::Ref<Pipe>>& walk = map->m_walking ? nested : map->m_walk;
    walk.assign(map->rightPipeList.begin(), map->rightPipeList.end());
    walk.insert(walk.end(), map->leftPipeList.begin(), map->leftPipeList.end());
    // Read before the flag is raised: only the outermost walk may lower it and clear the shared
    // list, or a nested walk would empty that list under the outer loop.
    const bool outer = !map->m_walking;
    map->m_walking = true;
    for (const auto& pipe : walk) {
        if (pipe) fn(*pipe);
    }
    if (outer) {
        // Destroying the map waits for the end of the frame: it is still here.
        map->m_walking = false;
        walk.clear();
    }
}

void Map::Fever() {
    EachPipe([](Pipe& pipe) { pipe.Fever(); });
}

void Map::StopFever() {
    EachPipe([](Pipe& pipe) { pipe.StopFever(); });
}
