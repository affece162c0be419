/*
 * Exposes the interactable flag, which derived widgets visit through this base.
 */
#include "engine/ui/Pressable.h"

#include "engine/content/Fields.h"

namespace engine {

void Pressable::VisitFields(FieldVisitor& v) {
    v.Field("interactable", m_interactable);
}

}  // namespace engine
