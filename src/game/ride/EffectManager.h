// The game scene's pickup effects: a pool of diamond bursts, one shown wherever a diamond is picked.
// The bursts go back to the pool by themselves (their template carries ObjectRecycle).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/util/ObjectCache.h"

class EffectManager : public engine::Component {
public:
    /// The live manager; a newer one replaces it.
    static inline engine::Ref<EffectManager> Inst;

    /// The burst's template: an object of the scene, hidden by the pool.
    engine::Ref<engine::GameObject> diamond;
    /// Bursts made from `diamond`, set up when the manager is created.
    ObjectCache diamondCache;

    /// Shows a burst at target's world position; nothing without a live manager.
    static void GetDiamond(const engine::Transform& target);

    void VisitFields(engine::FieldVisitor& visitor) override;

    static void ResetStatics() { Inst.Reset(); }

protected:
    void OnCreated() override;
};
