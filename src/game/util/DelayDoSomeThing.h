// Runs actions a given time of game time later, on the one instance that the game scene carries.
// Every request becomes one timed sequence of that instance, so pending actions share its life: when
// its object is deactivated or destroyed (the scene is left), they are dropped without a call.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class DelayDoSomeThing : public engine::Component {
public:
    /// Calls callback `time` seconds of scaled game time from now; always on a later frame, also for
    /// a time of 0 or less (then on the next frame). Without a live instance nothing is scheduled.
    /// An empty callback is allowed and does nothing. The callback is kept in the timer itself: it
    /// captures at most engine::kTimerCallbackBytes (a Ref and a word; a slot of a list the caller keeps).
    static void DoThing(float time, engine::TimerCallback callback);
    /// Opens the result screen for the outcome IsWin `time` seconds of game time from now (once: a
    /// screen already open stays as it is), then calls callback. Without a live instance nothing
    /// happens and callback is never called. A callback captures at most engine::kTimerCallbackBytes.
    static void ShowGameResult(bool IsWin, float time, engine::TimerCallback callback = {});

    static void ResetStatics() { Inst.Reset(); }

protected:
    /// Becomes the instance; a later one replaces an earlier one.
    void OnCreated() override;

private:
    static inline engine::Ref<DelayDoSomeThing> Inst;

    /// The instance that can still run a sequence, or nullptr.
    static DelayDoSomeThing* Live();
};
