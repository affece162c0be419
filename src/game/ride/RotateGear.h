// A decorative gear: after DelayTime seconds it turns like a deadly gear, and harms nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class RotateGear : public engine::Component {
public:
    /// The spinning part.
    engine::Ref<engine::GameObject> body;
    /// Seconds of game time from the first frame to the first turn.
    float DelayTime = 0.0f;

    void VisitFields(engine::FieldVisitor& visitor) override;

protected:
    void OnFirstFrame() override;
};
