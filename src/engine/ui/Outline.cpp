/*
 * Exposes an outline's colour and offset to a field visitor.
 */
#include "engine/ui/Outline.h"

#include "engine/content/Fields.h"

namespace engine {

void Outline::VisitFields(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("distance", distance);
}

}  // namespace engine
