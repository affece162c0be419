/*
 * Measures the distance to the live runner each frame and, once it is short enough, starts the
 * wheel tweens, the smoke and the path follower together. The wheel tweens share one id made from
 * the train's transform, and Stop ends them all through it. Starting and hitting have separate
 * flags, so a train that still waits or has been stopped can crash the runner too.
 */
#include "game/ride/Train.h"

#include "engine/content/Fields.h"
#include "engine/tween/TweenManager.h"
#include "game/ride/Peaple.h"

namespace {

constexpr float kWheelTurnTime = 1.0f;

Peaple* LiveRunner() {
    return Peaple::peaple.IsLive() ? Peaple::peaple.Get() : nullptr;
}

}  // namespace

void Train::VisitFields(engine::FieldVisitor& visitor) {
    visitor.Field("wheel", wheel);
    visitor.Field("smoke", smoke);
    visitor.Field("startMoveDis", startMoveDis);
    visitor.Field("Speed", Speed);
}

void Train::OnFirstFrame() {
    Controller = Owner().GetComponent<engine::PathFollower>();
}

void Train::OnUpdate() {
    if (IsMoving) return;
    Peaple* runner = LiveRunner();
    if (!runner) return;
    // Strictly closer: with startMoveDis 10, a runner at 10 leaves the train waiting and one at
    // 9.9 starts it.
    if (runner->GetDistance(Owner()) >= startMoveDis) return;
    StartMove();
}

void Train::StartMove() {
    if (smoke) smoke->SetActive(true);
    engine::TweenManager& tweens = engine::TweenManager::Current();
    for (const engine::Ref<engine::GameObject>& w : wheel) {
        if (!w) continue;
        glm::vec3 euler = w->GetTransform().LocalEulerAngles();
        engine::TweenDef def;
        def.ease = engine::Ease::Linear;
        def.loops = -1;
        def.id = engine::TweenId(GetTransform());
        // A whole turn at linear speed ends in the pose it began with, so the loops join without a
        // jerk.
        tweens.Rotate(*w, euler + glm::vec3(0.0f, 0.0f, 360.0f), engine::RotationMode::FullAngle,
                      kWheelTurnTime, std::move(def));
    }
    IsMoving = true;
    if (Controller) Controller->SetSpeed(Speed);
}

void Train::Stop() {
    engine::TweenManager::Current().Kill(engine::TweenId(GetTransform()));
    if (smoke) smoke->SetActive(false);
    // Content may stop the train before its first frame has taken the follower.
    if (!Controller) Controller = Owner().GetComponent<engine::PathFollower>();
    if (Controller) Controller->SetSpeed(0.0f);
}

void Train::OnTriggerEntered(engine::GameObject& /*other*/) {
    if (IsTrigger) return;
    Peaple* runner = LiveRunner();
    if (!runner) return;
    IsTrigger = true;
    runner->HitDead();
}
