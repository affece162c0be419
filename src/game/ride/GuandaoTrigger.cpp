/*
 * The first contact, by whatever object, uses up the entry, even when no tube is set.
 */
#include "game/ride/GuandaoTrigger.h"

#include "engine/content/Fields.h"
#include "game/ride/Guandao.h"

void GuandaoTrigger::VisitFields(engine::FieldVisitor& visitor) {
    visitor.Field("guandao", guandao);
}

void GuandaoTrigger::OnTriggerEntered(engine::GameObject& /*other*/) {
    if (IsTrigger) return;
    IsTrigger = true;
    if (guandao) guandao->StartMove();
}
