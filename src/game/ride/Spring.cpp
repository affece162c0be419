/*
 * Launches the live runner toward Target at the first contact made while there is such a runner,
 * and ignores later contacts.
 */
#include "game/ride/Spring.h"

#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "game/ride/Peaple.h"

void Spring::VisitFields(engine::FieldVisitor& visitor) {
    visitor.Field("Target", Target);
    visitor.Field("spline", spline);
    visitor.Field("flyHeight", flyHeight);
    visitor.Field("time", time);
}

void Spring::OnTriggerEntered(engine::GameObject& /*other*/) {
    if (IsTrigger) return;
    Peaple* runner = Peaple::peaple.IsLive() ? Peaple::peaple.Get() : nullptr;
    if (!runner) return;
    // Set before the Target check, so a spring without one warns once, not on each contact.
    IsTrigger = true;
    if (!Target) {
        engine::Log::Warning("Spring on \"" + Owner().Name() + "\" has no Target; the runner rides on");
        return;
    }
    runner->Fly(*Target, flyHeight, time, spline.Get());
}
