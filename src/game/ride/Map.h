// The level's map: the two rows of pipes, the runner made on the first frame, the nearest pipe of a
// row for a jump, and fever colouring for every pipe.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/spline/Spline.h"
#include "game/ride/MaterialManager.h"

class Pipe;

class Map : public engine::Component {
public:
    /// The live map; replaced by the next level's map, never cleared.
    static inline engine::Ref<Map> Inst;

    /// Parents of the left and of the right row's pipes.
    engine::Ref<engine::GameObject> leftPipe;
    engine::Ref<engine::GameObject> rightPipe;
    /// World units: the farthest a pipe's nearest point may be from the runner to be reachable.
    float MaxDistance = 5.0f;
    /// The runner's colour at the start of the level.
    MaterialManager::ColorType peopleColor = MaterialManager::ColorType::yellow;
    /// The active pipes of each row in scene order, collected when the map is created.
    std::vector<engine::Ref<Pipe>> leftPipeList;
    std::vector<engine::Ref<Pipe>> rightPipeList;

    /// The spline of the nearest reachable pipe of the left row, or nullptr (also without a map).
    static engine::Spline* GetLeftNearPipe(const engine::GameObject& people);
    /// The same for the right row.
    static engine::Spline* GetRightNearPipe(const engine::GameObject& people);
    /// The spline of the pipe of `row` nearest to the runner within MaxDistance (exactly MaxDistance
    /// counts); on equal distances the earlier pipe wins. nullptr when none is in reach.
    engine::Spline* GetNearPipe(const engine::GameObject& people,
                                const std::vector<engine::Ref<Pipe>>& row) const;
    /// Where a spline stands among the live map's pipes: its row and index in that row.
    struct PipePlace {
        bool right = true;
        int index = -1;  ///< -1 when no pipe of either row has this spline
    };
    /// The row and index of the pipe whose spline this is; with no such pipe (or no map), the row
    /// `fallbackRight` names and index -1.
    static PipePlace FindPipe(const engine::Spline* spline, bool fallbackRight);
    /// Fever colouring on for every pipe, right row first; nothing without a map.
    static void Fever();
    /// Fever colouring off for every pipe, right row first; nothing without a map.
    static void StopFever();

    void VisitFields(engine::FieldVisitor& v) override;

    static void ResetStatics() { Inst.Reset(); }

protected:
    void OnCreated() override;
    /// Makes the runner and puts it at the start of the right row's first pipe.
    void OnFirstFrame() override;

private:
    /// Calls fn on every live pipe of the right row, then of the left row.
    template <typename Fn>
    static void EachPipe(Fn fn);

    // The rows as a walk found them: a pipe's call must not be able to change them under the walk.
    // Kept with its storage; a walk started inside a walk copies for itself.
    std::vector<engine::Ref<Pipe>> m_walk;
    bool m_walking = false;
};
