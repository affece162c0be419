// The entry of a tube: the first thing through it starts the tube's boost and animation.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Guandao;

class GuandaoTrigger : public engine::Component {
public:
    /// The tube this entry starts.
    engine::Ref<Guandao> guandao;
    /// True once the entry has fired; it fires once.
    bool IsTrigger = false;

    void VisitFields(engine::FieldVisitor& visitor) override;

protected:
    void OnTriggerEntered(engine::GameObject& other) override;
};
