/*
 * Keeps a timed list of the places an object has been, plus one shared list of enabled trails,
 * which Live exposes. OnEnabled and OnDisabled keep the shared list in step. Each OnAfterUpdate
 * ages points out, then may append one; m_newStrand carries a break from SetEmitting to the next
 * point added.
 */
#include "engine/render/Trail.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Fields.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {

std::vector<Trail*>& LiveTrails() {
    static std::vector<Trail*> trails;
    return trails;
}

}  // namespace

const std::vector<Trail*>& Trail::Live() {
    return LiveTrails();
}

void Trail::OnEnabled() {
    LiveTrails().push_back(this);
}

void Trail::OnDisabled() {
    Clear();
    std::erase(LiveTrails(), this);
}

void Trail::SetEmitting(bool emitting) {
    // Setting true while already emitting must not break the strand.
    if (emitting && !m_emitting) m_newStrand = true;
    m_emitting = emitting;
}

void Trail::SetTime(float seconds) {
    m_time = seconds;
    HoldRoom();
}

void Trail::VisitFields(FieldVisitor& v) {
    // Goes through a copy so SetEmitting can compare old and new values.
    bool emitting = m_emitting;
    v.Field("emitting", emitting);
    SetEmitting(emitting);
    v.Field("time", m_time);
    v.Field("width", m_width);
    v.Field("color", m_color);
    v.Field("minVertexDistance", m_minVertexDistance);
    HoldRoom();
}

void Trail::OnCreated() {
    HoldRoom();
}

void Trail::HoldRoom() {
    // At most one point a step lives for `time` seconds, and the newest one more.
    const double steps = std::ceil(std::max(0.0, static_cast<double>(m_time)) / kFixedStep);
    m_points.reserve(static_cast<std::size_t>(steps) + 2);
}

void Trail::OnAfterUpdate() {
    const double now = GetWorld().GetTime().time;
    const double oldest = now - static_cast<double>(m_time);
    std::erase_if(m_points, [oldest](const Point& p) { return p.born < oldest; });
    // Ageing may have dropped the point this one was joined to.
    if (!m_points.empty()) m_points.front().startsStrand = true;
    if (!m_emitting) return;
    glm::vec3 here = GetTransform().Position();
    if (!m_newStrand && !m_points.empty()) {
        glm::vec3 step = here - m_points.back().position;
        // Squared lengths spare a root: at 0.1, a move of 0.05 gives 0.0025 < 0.01 and adds
        // nothing.
        if (glm::dot(step, step) < m_minVertexDistance * m_minVertexDistance) return;
    }
    m_points.push_back({here, now, m_newStrand || m_points.empty()});
    m_newStrand = false;
}

}  // namespace engine
