// A spring: the first thing on it launches the runner in an arc onto the point of `spline` nearest
// to Target (of the runner's own track when spline is empty).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/spline/Spline.h"

class Spring : public engine::Component {
public:
    /// Where the launch aims; the landing is the nearest point of the track to it.
    engine::Ref<engine::GameObject> Target;
    /// The track to land on; empty lands on the track being ridden.
    engine::Ref<engine::Spline> spline;
    /// World units the arc's control point stands above the midpoint.
    float flyHeight = 10.0f;
    /// Seconds of flight.
    float time = 2.0f;
    /// True once the spring has fired; it fires once.
    bool IsTrigger = false;

    void VisitFields(engine::FieldVisitor& visitor) override;

protected:
    void OnTriggerEntered(engine::GameObject& other) override;
};
