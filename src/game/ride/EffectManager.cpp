/*
 * Shows pickup bursts through one static call on the live manager; its pool needs the template
 * that OnCreated hands over before the first pickup.
 */
#include "game/ride/EffectManager.h"

#include "engine/content/Fields.h"

void EffectManager::VisitFields(engine::FieldVisitor& visitor) {
    visitor.Field("diamond", diamond);
}

void EffectManager::OnCreated() {
    Inst = this;
    diamondCache.SetTemp(diamond.Get());
}

void EffectManager::GetDiamond(const engine::Transform& target) {
    if (!Inst.IsLive()) return;
    engine::GameObject* burst = Inst->diamondCache.Create(true);
    if (burst) burst->GetTransform().SetPosition(target.Position());
}
