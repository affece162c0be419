// A diamond to collect: it bobs 0.5 up and down once a second, and the first touch hides it, sends a
// diamond flying to the HUD's counter and shows the pickup effect.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Diamond : public engine::Component {
public:
    /// World units of one bob.
    static constexpr float offY = 0.5f;
    /// Seconds of one bob.
    static constexpr float kBobTime = 1.0f;

    /// True once collected; a diamond counts once.
    bool IsTrigger = false;
    /// World height the current bob moves to.
    float y = 0.0f;
    /// The next bob goes up.
    bool moveY = true;

    /// Starts the next bob: offY up or down in kBobTime seconds, then the one after it.
    void Animator();

protected:
    void OnFirstFrame() override;
    void OnTriggerEntered(engine::GameObject& other) override;
};
