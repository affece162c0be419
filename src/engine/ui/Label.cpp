#include "engine/ui/Label.h"

#include "engine/content/Fields.h"

namespace engine {

void Label::VisitFields(FieldVisitor& v) {
    UiVisual::VisitFields(v);
    v.Field("text", text);
    v.Field("font", font);
    v.Field("fontSize", fontSize);
    v.Field("alignment", alignment);
}

}  // namespace engine
