#include "game/ride/SpeedChange.h"

#include <utility>

#include "engine/Runtime.h"
#include "engine/content/Fields.h"
#include "game/ride/CameraManager.h"
#include "game/ride/Peaple.h"
#include "game/util/DelayDoSomeThing.h"

float SpeedChange::Boost(Peaple& runner, float share, float time, std::function<void()> atEnd) {
    float boost = share * runner.speed;
    runner.SetAddSpeed(boost);
    auto& trace = engine::Runtime::Current().GetTrace();
    if (trace.On()) trace.Event("boost", {{"amount", boost}});
    engine::Ref<Peaple> boosted(runner);
    DelayDoSomeThing::DoThing(time, [boosted, boost, atEnd = std::move(atEnd)] {
        Peaple* same = boosted.Get();
        if (!same) return;
        if (atEnd) atEnd();
        same->SetAddSpeed(-boost);
    });
    return boost;
}

void SpeedChange::VisitFields(engine::FieldVisitor& visitor) {
    visitor.Field("SpeedChangePer", SpeedChangePer);
    visitor.Field("Time", Time);
}

void SpeedChange::OnTriggerEntered(engine::GameObject& /*other*/) {
    if (IsTrigger) return;
    Peaple* runner = Peaple::peaple.IsLive() ? Peaple::peaple.Get() : nullptr;
    if (!runner) return;
    IsTrigger = true;
    CameraManager::SetWindVisible(true);
    // The wind is one switch, not a count: the first zone to end hides it, also while another zone
    // still boosts.
    Boost(*runner, SpeedChangePer, Time, [] { CameraManager::SetWindVisible(false); });
}
