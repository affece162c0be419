// The ride's entry to the camera rig: point the chase camera at the runner, let it go at the end of
// a ride, show or hide the wind. Sits on the rig object beside its ChaseCamera.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class ChaseCamera;

class CameraManager : public engine::Component {
public:
    /// The live manager; a newer one replaces it.
    static inline engine::Ref<CameraManager> Inst;

    /// The wind effect shown at speed.
    engine::Ref<engine::GameObject> wind;
    /// The chase camera on this object, taken when the manager is created.
    engine::Ref<ChaseCamera> chase;

    /// Sets the chase camera's look-at, move and roll targets (each may be nullptr); nothing without a
    /// live manager.
    static void SetTarget(engine::GameObject* lookat, engine::GameObject* moveTo, engine::GameObject* rollTo);
    /// Shows or hides the wind; nothing without a live manager.
    static void SetWindVisible(bool able);
    /// Whether the camera stands within `distance` world units of its move target; also true when
    /// there is nothing to wait for (no live manager, chase camera or move target).
    static bool IsOnTarget(float distance);
    /// Hides the wind and drops all three targets, so the camera stays where it is; nothing without a
    /// live manager.
    static void Clear();

    void VisitFields(engine::FieldVisitor& v) override;

    static void ResetStatics() { Inst.Reset(); }

protected:
    void OnCreated() override;
};
