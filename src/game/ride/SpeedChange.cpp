#include "game/ride/SpeedChange.h"

#include <cstdint>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/content/Fields.h"
#include "game/ride/CameraManager.h"
#include "game/ride/Peaple.h"
#include "game/util/DelayDoSomeThing.h"

namespace {

// A boost still to be taken off. The delayed removal names its slot, a callback small enough to be
// kept without allocating; slots are reused once their removal has run.
constexpr std::size_t kBoostsHeld = 8;

struct PendingBoost {
    engine::Ref<Peaple> runner;
    float amount = 0.0f;
    void (*atEnd)() = nullptr;
    bool pending = false;
};

std::vector<PendingBoost>& Pending() {
    static std::vector<PendingBoost> pending;
    return pending;
}

void EndBoost(std::uint32_t slot) {
    if (slot >= Pending().size()) return;  // forgotten by a reset
    PendingBoost& boost = Pending()[slot];
    boost.pending = false;
    Peaple* same = boost.runner.Get();
    boost.runner.Reset();
    if (!same) return;
    if (boost.atEnd) boost.atEnd();
    same->SetAddSpeed(-boost.amount);
}

}  // namespace

float SpeedChange::Boost(Peaple& runner, float share, float time, void (*atEnd)()) {
    float boost = share * runner.speed;
    runner.SetAddSpeed(boost);
    auto& trace = engine::Runtime::Current().GetTrace();
    if (trace.On()) trace.Event("boost", {{"amount", boost}});
    std::vector<PendingBoost>& pending = Pending();
    std::uint32_t slot = 0;
    while (slot < pending.size() && pending[slot].pending)
        ++slot;
    if (slot == pending.size()) pending.emplace_back();
    pending[slot] = {engine::Ref<Peaple>(&runner), boost, atEnd, true};
    DelayDoSomeThing::DoThing(time, [slot] { EndBoost(slot); });
    return boost;
}

void SpeedChange::ResetStatics() {
    Pending().clear();
    // More boosts than the zones and tubes of a level keep under way at once.
    Pending().reserve(kBoostsHeld);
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
