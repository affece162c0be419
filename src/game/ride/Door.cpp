#include "game/ride/Door.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/Color.h"
#include "game/ride/Peaple.h"

void Door::VisitFields(engine::FieldVisitor& visitor) {
    visitor.Field("sp", sp);
    visitor.Field("colorType", colorType);
}

void Door::OnFirstFrame() {
    int index = static_cast<int>(colorType);
    if (index < 0 || index >= static_cast<int>(colorList.size())) {
        // Bad content, not a reason to stop the ride: the gate still recolours the runner (a colour
        // without a material leaves the runner's body without one), only the sprite has no tint.
        engine::Log::Warning("Door on \"" + Owner().Name() + "\": colorType " + std::to_string(index) +
                             " has no tint (0 to 4); the sprite keeps its colour");
        return;
    }
    if (!sp) return;
    const Color32& c = colorList[static_cast<std::size_t>(index)];
    sp->SetColor(engine::ColorFromBytes(c.r, c.g, c.b, c.a));
}

void Door::OnTriggerEntered(engine::GameObject& /*other*/) {
    if (IsTrigger) return;
    Peaple* runner = Peaple::peaple.IsLive() ? Peaple::peaple.Get() : nullptr;
    if (!runner) return;
    IsTrigger = true;
    auto& trace = engine::Runtime::Current().GetTrace();
    if (trace.On()) trace.Event("door", {{"color", static_cast<int>(colorType)}});
    runner->SetAction(Peaple::State::whirl);
    runner->SetColor(colorType);
}
