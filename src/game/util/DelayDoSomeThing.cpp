#include "game/util/DelayDoSomeThing.h"

#include <utility>

// The one call from the helpers up into the game: the delayed end of a ride opens its screen here.
#include "game/ui/GameResult.h"

void DelayDoSomeThing::OnCreated() {
    Inst = this;
}

DelayDoSomeThing* DelayDoSomeThing::Live() {
    return Inst.IsLive() ? Inst.Get() : nullptr;
}

void DelayDoSomeThing::DoThing(float time, engine::TimerCallback callback) {
    DelayDoSomeThing* inst = Live();
    if (!inst) return;
    // The timer refuses an empty function, and an empty callback has nothing to run anyway.
    if (!callback) return;
    inst->Wait(time, std::move(callback));
}

void DelayDoSomeThing::ShowGameResult(bool IsWin, float time, engine::TimerCallback callback) {
    DelayDoSomeThing* inst = Live();
    if (!inst) return;
    inst->Wait(time, [IsWin] { GameResult::Create(IsWin); });
    // Started right after the screen's, due at the same moment: it runs next in the same frame, after
    // the screen was opened. (A callback kept inside the screen's closure would not fit a timer.)
    if (callback) inst->Wait(time, std::move(callback));
}
