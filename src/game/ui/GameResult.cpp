#include "game/ui/GameResult.h"

#include "engine/Runtime.h"

GameResult* GameResult::Create(bool IsWin) {
    // A screen that is already being destroyed is on its way out: the next end of a ride gets a
    // fresh one.
    if (Inst.IsLive()) return Inst.Get();
    engine::Runtime& runtime = engine::Runtime::Current();
    engine::World& world = runtime.GetWorld();
    engine::GameObject& root = world.CreateObject("GameResult", world.FindActive("Canvas"));
    GameResult& screen = root.AddComponent<GameResult>();
    screen.iswin = IsWin;
    Inst = &screen;
    engine::Trace& trace = runtime.GetTrace();
    if (trace.On()) trace.Event("result_screen", {{"win", IsWin}});
    return Inst.Get();
}

void GameResult::Close() {
    if (!Inst.IsLive()) return;
    engine::Runtime::Current().GetWorld().Destroy(Inst->Owner());
    Inst.Reset();
}
