// The input of a path generator: names the spline that its modules (ObjectCreator, TubeMesh) build
// along. Replacing the spline, or changing the spline's points, makes those modules rebuild in the
// next spline pass of the frame (see SplineSystem).
#pragma once

#include <utility>

#include "engine/core/Component.h"
#include "engine/spline/Spline.h"

namespace engine {

class PathInput final : public Component {
public:
    PathInput() = default;

    Spline* GetSpline() const { return m_spline.Get(); }
    void SetSpline(Ref<Spline> spline) { m_spline = std::move(spline); }

    void VisitFields(FieldVisitor& v) override;

private:
    Ref<Spline> m_spline;
};

}  // namespace engine
