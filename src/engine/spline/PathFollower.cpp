/*
 * Carries an object along a spline by distance. Enabling registers the follower with the spline
 * system, which drives Step; disabling takes it out again. Step and SetPosition store a distance
 * and let Place turn it into a world pose, and both use m_atEnd so that one arrival raises the
 * notice once.
 */
#include "engine/spline/PathFollower.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/content/Fields.h"
#include "engine/core/Transform.h"
#include "engine/spline/SplineSystem.h"

namespace engine {

void PathFollower::VisitFields(FieldVisitor& v) {
    v.Field("spline", m_spline);
    v.Field("speed", m_speed);
    v.Field("position", m_position);
    v.Field("running", m_running);
}

void PathFollower::OnEnabled() {
    if (SplineSystem* system = SplineSystem::For(*this)) system->Add(*this);
}

void PathFollower::OnDisabled() {
    if (SplineSystem* system = SplineSystem::For(*this)) system->Remove(*this);
}

// The stored position is left unclamped here; Position limits it to the new spline when read.
void PathFollower::SetSpline(Ref<Spline> spline) {
    m_spline = std::move(spline);
    m_atEnd = false;
}

// Clamps on reading because the spline may have become shorter since the position was stored: 12
// on a spline of length 10 reads as 10.
float PathFollower::Position() const {
    float p = std::max(m_position, 0.0f);
    if (const Spline* spline = m_spline.Get()) p = std::min(p, spline->Length());
    return p;
}

void PathFollower::SetPosition(float distance) {
    if (!std::isfinite(distance)) distance = 0.0f;
    m_position = std::max(distance, 0.0f);
    const Spline* spline = m_spline.Get();
    if (!spline) {
        m_atEnd = false;
        return;
    }
    float length = spline->Length();
    m_position = std::min(m_position, length);
    // Set here, the end has not been arrived at yet: the next step does that and tells.
    m_atEnd = false;
    if (m_running && IsActiveAndEnabled()) Place(*spline);
}

float PathFollower::Percent() const {
    const Spline* spline = m_spline.Get();
    return spline ? spline->DistanceToPercent(Position()) : 0.0f;
}

void PathFollower::Step(float dt) {
    Spline* spline = m_spline.Get();
    if (!m_running || !spline) return;
    float length = spline->Length();
    float next = Position() + m_speed * dt;
    // A non-finite result keeps the old position. Otherwise 9 + 4 * 0.5 = 11 on a spline of length
    // 10 stops at 10.
    m_position = std::isfinite(next) ? std::clamp(next, 0.0f, length) : Position();
    Place(*spline);
    if (m_position < length) {
        m_atEnd = false;
    } else if (!m_atEnd) {
        // Set before raising, so a callback that calls SetPosition or SetSpline can clear it again
        // for another arrival.
        m_atEnd = true;
        m_reachedEnd.Raise();
    }
}

void PathFollower::Place(const Spline& spline) {
    SplineFrame frame = spline.FrameAtDistance(m_position);
    GetTransform().SetPositionAndRotation(frame.position, frame.Rotation());
}

}  // namespace engine
