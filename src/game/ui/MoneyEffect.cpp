#include "game/ui/MoneyEffect.h"

#include "engine/Runtime.h"

MoneyEffect* MoneyEffect::Create() {
    if (Inst) return Inst.Get();
    engine::World& world = engine::Runtime::Current().GetWorld();
    engine::GameObject& root = world.CreateObject("MoneyEffect", world.FindActive("Canvas"));
    Inst = &root.AddComponent<MoneyEffect>();
    return Inst.Get();
}

void MoneyEffect::AddCoin(const engine::Transform& /*from*/, int count) {
    if (!Inst.IsLive()) return;
    Inst->addedCoins += count;
    auto& trace = engine::Runtime::Current().GetTrace();
    if (trace.On()) trace.Event("diamond_added", {{"total", Inst->addedCoins}});
}
