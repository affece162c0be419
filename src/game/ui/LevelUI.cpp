#include "game/ui/LevelUI.h"

#include "engine/Runtime.h"

LevelUI* LevelUI::Create() {
    if (Inst) return Inst.Get();
    engine::World& world = engine::Runtime::Current().GetWorld();
    engine::GameObject& root = world.CreateObject("LevelUI", world.FindActive("Canvas"));
    Inst = &root.AddComponent<LevelUI>();
    return Inst.Get();
}

void LevelUI::Close() {
    if (!Inst) return;
    engine::Runtime::Current().GetWorld().Destroy(Inst->Owner());
    Inst.Reset();
}
