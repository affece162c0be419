// The diamond fly effect. Stand-in until the interface is built: made once per run, never closed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class MoneyEffect : public engine::Component {
public:
    static inline engine::Ref<MoneyEffect> Inst;

    /// Makes the effect unless one exists; returns it.
    static MoneyEffect* Create();
    /// A picked diamond worth `count`, from the world placement `from`. Stand-in for the flight to the
    /// HUD's counter: it only counts at once and traces diamond_added; nothing without a live view.
    static void AddCoin(const engine::Transform& from, int count);

    /// Diamonds counted by AddCoin on this view.
    int addedCoins = 0;

    static void ResetStatics() { Inst.Reset(); }
};
