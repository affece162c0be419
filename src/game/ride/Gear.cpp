/*
 * Spins a gear with an endless tween and kills the live runner on the first contact, whatever
 * object made it.
 */
#include "game/ride/Gear.h"

#include "engine/content/Fields.h"
#include "engine/tween/TweenManager.h"
#include "game/ride/Peaple.h"

void Gear::Spin(engine::GameObject& part, float delay) {
    glm::vec3 euler = part.GetTransform().LocalEulerAngles();
    engine::TweenDef def;
    def.ease = engine::Ease::Linear;
    def.loops = -1;
    def.delay = delay;
    // The target is relative to the starting angle: from x = 30 it goes to -330, the same pose, so
    // a loop restarts without a visible jump.
    engine::TweenManager::Current().Rotate(part, euler - glm::vec3(360.0f, 0.0f, 0.0f),
                                           engine::RotationMode::FullAngle, kTurnTime, std::move(def));
}

void Gear::VisitFields(engine::FieldVisitor& visitor) {
    visitor.Field("body", body);
}

void Gear::OnFirstFrame() {
    if (body) Spin(*body, 0.0f);
}

void Gear::OnTriggerEntered(engine::GameObject& /*other*/) {
    if (IsTrigger) return;
    Peaple* runner = Peaple::peaple.IsLive() ? Peaple::peaple.Get() : nullptr;
    if (!runner) return;
    IsTrigger = true;
    runner->HitDead();
}
