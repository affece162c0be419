/*
 * Bobs a diamond through a chain of tweens, each starting the next on completion, until the first
 * touch ends the chain and reports the pickup.
 */
#include "game/ride/Diamond.h"

#include "engine/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "game/app/RunStats.h"
#include "game/ride/EffectManager.h"
#include "game/ui/MoneyEffect.h"

void Diamond::OnFirstFrame() {
    y = GetTransform().Position().y;
    Animator();
}

void Diamond::Animator() {
    // Steps from the last goal, not the current position, so no drift builds up: from height 2 the
    // goals are 2.5, 2, 2.5.
    y += moveY ? offY : -offY;
    moveY = !moveY;
    engine::TweenDef def;
    def.ease = engine::Ease::Linear;
    // The same id is used on pickup to kill the running bob.
    def.id = engine::TweenId(GetTransform());
    def.owner = engine::Ref<const engine::Object>(this);
    def.onComplete = [this] { Animator(); };
    engine::TweenManager::Current().MoveHeight(Owner(), y, kBobTime, std::move(def));
}

void Diamond::OnTriggerEntered(engine::GameObject& /*other*/) {
    if (IsTrigger) return;
    engine::TweenManager::Current().Kill(engine::TweenId(GetTransform()));
    IsTrigger = true;
    Owner().SetActive(false);
    RunStats::DiamondPicked();
    auto& trace = engine::Runtime::Current().GetTrace();
    if (trace.On()) trace.Event("diamond_picked");
    MoneyEffect::AddCoin(GetTransform(), 1);
    EffectManager::GetDiamond(GetTransform());
}
