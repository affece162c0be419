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

void DelayDoSomeThing::DoThing(float time, std::function<void()> callback) {
    DelayDoSomeThing* inst = Live();
    if (!inst) return;
    // The timer refuses an empty function, and an empty callback has nothing to run anyway.
    if (!callback) return;
    inst->Wait(time, std::move(callback));
}

void DelayDoSomeThing::ShowGameResult(bool IsWin, float time, std::function<void()> callback) {
    DelayDoSomeThing* inst = Live();
    if (!inst) return;
    inst->Wait(time, [IsWin, callback = std::move(callback)] {
        GameResult::Create(IsWin);
        if (callback) callback();
    });
}
