// Hides a rope's halves while no camera sees the rope, so the many ropes out of view cost nothing to
// draw. Sits on the rope's `visible` object, whose renderer stands for the whole rope.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class RopeVisible : public engine::Component {
public:
    /// The half objects switched off out of view and on again in view.
    engine::Ref<engine::GameObject> left;
    engine::Ref<engine::GameObject> right;

    void VisitFields(engine::FieldVisitor& visitor) override;

protected:
    void OnEnteredView() override;
    void OnLeftView() override;

private:
    void ShowHalves(bool show);
};
