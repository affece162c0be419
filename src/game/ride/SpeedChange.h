// A speed zone: the first thing through it boosts the runner by a share of its base speed for Time
// seconds and shows the camera's wind meanwhile.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Peaple;

class SpeedChange : public engine::Component {
public:
    /// The boost as a share of the runner's base speed.
    float SpeedChangePer = 0.5f;
    /// Seconds of game time the boost lasts.
    float Time = 2.0f;
    /// True once the zone has fired; it fires once.
    bool IsTrigger = false;

    /// Adds share times the runner's base speed to its extra speed and, `time` seconds of game time
    /// later, runs atEnd and takes exactly that amount off the same runner again. When that runner is
    /// gone by then (its ride is over and the map rebuilt), nothing runs: the end must not touch the
    /// next ride. Shared by the zones and the tubes; returns the amount added.
    static float Boost(Peaple& runner, float share, float time, void (*atEnd)() = nullptr);

    /// Forgets the boosts still to be taken off (a fresh engine) and holds room for the next ones.
    static void ResetStatics();

    void VisitFields(engine::FieldVisitor& visitor) override;

protected:
    void OnTriggerEntered(engine::GameObject& other) override;
};
