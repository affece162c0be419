/*
 * Passes the spline reference to a field visitor as "spline".
 */
#include "engine/spline/PathInput.h"

#include "engine/content/Fields.h"

namespace engine {

void PathInput::VisitFields(FieldVisitor& v) {
    v.Field("spline", m_spline);
}

}  // namespace engine
