// Base of scene roots: set-up, first frame and destruction as overridable steps.
#pragma once

#include "engine/core/Component.h"

class PBase : public engine::Component {
protected:
    virtual void SuperAwake() {}
    virtual void SuperStart() {}
    virtual void SuperDestroy() {}

    void OnCreated() override { SuperAwake(); }
    void OnFirstFrame() override { SuperStart(); }
    void OnDestroyed() override { SuperDestroy(); }
};
