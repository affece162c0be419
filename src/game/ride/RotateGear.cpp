/*
 * Hands the body and its delay to Gear::Spin at the first frame, if set.
 */
#include "game/ride/RotateGear.h"

#include "engine/content/Fields.h"
#include "game/ride/Gear.h"

void RotateGear::VisitFields(engine::FieldVisitor& visitor) {
    visitor.Field("body", body);
    visitor.Field("DelayTime", DelayTime);
}

void RotateGear::OnFirstFrame() {
    if (body) Gear::Spin(*body, DelayTime);
}
