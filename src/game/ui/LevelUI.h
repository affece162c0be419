// The in-level HUD. Stand-in until the interface is built: it keeps the live-instance rule and
// starts the ride on the first tap, as the HUD's full-screen start button will.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class LevelUI : public engine::Component {
public:
    static inline engine::Ref<LevelUI> Inst;

    /// Makes the HUD unless one exists; returns it (none without a "Canvas" or a scene).
    static LevelUI* Create();
    /// Destroys the HUD if there is one.
    static void Close();
    static void StopFever() {}

    static void ResetStatics() { Inst.Reset(); }
};
