/*
 * Switches two half objects on when their owner enters view and off when it leaves; a half not set
 * is skipped.
 */
#include "game/ride/RopeVisible.h"

#include "engine/content/Fields.h"

void RopeVisible::VisitFields(engine::FieldVisitor& visitor) {
    visitor.Field("left", left);
    visitor.Field("right", right);
}

void RopeVisible::OnEnteredView() {
    ShowHalves(true);
}

void RopeVisible::OnLeftView() {
    ShowHalves(false);
}

void RopeVisible::ShowHalves(bool show) {
    if (left) left->SetActive(show);
    if (right) right->SetActive(show);
}
