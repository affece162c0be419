// A deadly spinning gear: it turns once every 1.5 s about its local x axis for as long as it exists,
// and the first thing that touches it crashes the runner.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class Gear : public engine::Component {
public:
    /// Seconds per whole turn.
    static constexpr float kTurnTime = 1.5f;

    /// The spinning part.
    engine::Ref<engine::GameObject> body;
    /// True once the gear has hit; it hits once.
    bool IsTrigger = false;

    /// Turns part once every kTurnTime seconds about its local x axis (the negative way), without
    /// end, after `delay` seconds. Shared by the decorative gears.
    static void Spin(engine::GameObject& part, float delay);

    void VisitFields(engine::FieldVisitor& visitor) override;

protected:
    void OnFirstFrame() override;
    void OnTriggerEntered(engine::GameObject& other) override;
};
