/*
 * Hands the shared visual fields, then the sprite name, to a visitor.
 */
#include "engine/ui/UiImage.h"

#include "engine/content/Fields.h"

namespace engine {

void UiImage::VisitFields(FieldVisitor& v) {
    UiVisual::VisitFields(v);
    v.Field("sprite", m_sprite);
}

}  // namespace engine
