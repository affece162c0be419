/*
 * Hands a visual's shared fields, then its sprite, to a visitor.
 */
#include "engine/ui/Image.h"

#include "engine/content/Fields.h"

namespace engine {

void Image::VisitFields(FieldVisitor& v) {
    UiVisual::VisitFields(v);
    v.Field("sprite", sprite);
}

}  // namespace engine
