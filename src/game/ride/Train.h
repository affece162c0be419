// A train that waits on its own track until the runner comes within startMoveDis, then rolls along
// it with spinning wheels and smoke until Stop. Touching it, waiting or moving, crashes the runner.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/spline/PathFollower.h"

class Train : public engine::Component {
public:
    /// The wheels to spin once moving.
    std::vector<engine::Ref<engine::GameObject>> wheel;
    /// Smoke, shown from the start of the motion; content keeps it hidden until then.
    engine::Ref<engine::GameObject> smoke;
    /// World units: the train starts once the runner is closer than this.
    float startMoveDis = 10.0f;
    /// World units per second along the track once started.
    float Speed = 10.0f;
    /// The follower on the train's own object, taken on the first frame; content gives it speed 0.
    engine::Ref<engine::PathFollower> Controller;
    /// True from the start of the motion on, also after Stop: a train never starts twice.
    bool IsMoving = false;
    /// True once the train has hit; it hits once.
    bool IsTrigger = false;

    /// Halts the train for good: wheels stop where they stand, smoke hidden, follower speed 0.
    void Stop();

    void VisitFields(engine::FieldVisitor& visitor) override;

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnTriggerEntered(engine::GameObject& other) override;

private:
    void StartMove();
};
