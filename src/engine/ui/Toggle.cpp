/*
 * Switches a toggle's value and announces real changes only.
 */
#include "engine/ui/Toggle.h"

#include "engine/content/Fields.h"

namespace engine {

void Toggle::SetOn(bool on) {
    if (on == m_on) return;
    // Stored before firing, so listeners reading IsOn see the new value.
    m_on = on;
    m_changed.Fire(on);
}

void Toggle::VisitFields(FieldVisitor& v) {
    Pressable::VisitFields(v);
    v.Field("isOn", m_on);
}

}  // namespace engine
