// The diamond fly effect. Stand-in until the interface is built: made once per run, never closed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class MoneyEffect : public engine::Component {
public:
    static inline engine::Ref<MoneyEffect> Inst;

    /// Makes the effect unless one exists; returns it.
    static MoneyEffect* Create();

    static void ResetStatics() { Inst.Reset(); }
};
