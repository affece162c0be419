/*
 * Passes a label's text settings to a field visitor, after those shared by every visual.
 */
#include "engine/ui/Label.h"

#include "engine/content/Fields.h"

namespace engine {

void Label::VisitFields(FieldVisitor& v) {
    UiVisual::VisitFields(v);
    v.Field("text", m_text);
    v.Field("font", m_font);
    v.Field("fontSize", m_fontSize);
    v.Field("alignment", m_alignment);
}

}  // namespace engine
