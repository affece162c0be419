/*
 * Keeps a cached world matrix and rotation for each node and rebuilds them only when read. Setters
 * store local values and call MarkDirty, which flags the subtree and tells watchers; the next read
 * goes through Refresh, which pulls the parent's placement first. World setters convert into the
 * parent's space and then use the local ones.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"

namespace engine {

Transform* Transform::Parent() const {
    GameObject* parent = m_owner->Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::SetLocalPosition(glm::vec3 p) {
    m_localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(glm::quat q) {
    m_localRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(glm::vec3 s) {
    m_localScale = s;
    MarkDirty();
}

glm::vec3 Transform::LocalEulerAngles() const {
    return ToEuler(m_localRotation);
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    SetLocalRotation(FromEuler(degrees));
}

void Transform::MarkDirty() const {
    if (m_dirty) return;  // a dirty node's subtree is dirty already
    // Set before the watchers hear of it, so one that reads the placement inside its callback gets
    // the new matrix, not the old cache.
    m_dirty = true;
    for (const Watch_& w : m_watches) {
        if (w.watcher) w.watcher->TransformMoved(*this, w.tag);
    }
    for (const auto& child : m_owner->Children())
        child->GetTransform().MarkDirty();
}

void Transform::Watch(TransformWatcher& watcher, std::uint32_t tag) const {
    Watch_* free = nullptr;
    for (Watch_& w : m_watches) {
        if (w.watcher == &watcher) {
            w.tag = tag;
            return;
        }
        // The scan goes on past a free slot, as this watcher may sit in a later one; taking the
        // first at once could register it twice.
        if (!w.watcher && !free) free = &w;
    }
    PS_ASSERT(free, "a transform has no room for another watcher");
    if (free) *free = {&watcher, tag};
}

void Transform::Unwatch(const TransformWatcher& watcher) const {
    for (Watch_& w : m_watches) {
        if (w.watcher == &watcher) w = {};
    }
}

// Reading the parent refreshes every stale ancestor too, so a clean node never has a stale one
// above it. MarkDirty's early return rests on this.
void Transform::Refresh() const {
    if (!m_dirty) return;
    glm::mat4 local = glm::translate(glm::mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                      glm::scale(glm::mat4(1.0f), m_localScale);
    if (const Transform* parent = Parent()) {
        m_localToWorld = parent->LocalToWorld() * local;
        // Composed from quaternions, because the matrix also holds scale and possibly shear.
        m_worldRotation = glm::normalize(parent->Rotation() * m_localRotation);
    } else {
        m_localToWorld = local;
        m_worldRotation = m_localRotation;
    }
    m_dirty = false;
}

const glm::mat4& Transform::LocalToWorld() const {
    Refresh();
    return m_localToWorld;
}

glm::vec3 Transform::Position() const {
    return glm::vec3(LocalToWorld()[3]);
}

glm::quat Transform::Rotation() const {
    Refresh();
    return m_worldRotation;
}

glm::vec3 Transform::LossyScale() const {
    const glm::mat4& m = LocalToWorld();
    // Lengths carry no sign: a local scale of -2 on a root reads as 2.
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

void Transform::SetPosition(glm::vec3 world) {
    if (const Transform* parent = Parent()) {
        // Inverts the parent's matrix, so no axis of the parent's world scale may be zero.
        SetLocalPosition(parent->InverseTransformPoint(world));
    } else {
        SetLocalPosition(world);
    }
}

void Transform::SetRotation(glm::quat world) {
    if (const Transform* parent = Parent()) {
        SetLocalRotation(glm::inverse(parent->Rotation()) * world);
    } else {
        SetLocalRotation(world);
    }
}

void Transform::SetPositionAndRotation(glm::vec3 world, glm::quat rotation) {
    SetPosition(world);
    SetRotation(rotation);
}

glm::quat Transform::FromEuler(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 Transform::ToEuler(glm::quat q) {
    // Decomposes R = Ry * Rx * Rz. With that order, R[2][1] (row 1, column 2) is -sin(x).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = sx > 1.0f ? 1.0f : (sx < -1.0f ? -1.0f : sx);
    float x = std::asin(sx);
    float y;
    float z;
    if (std::fabs(sx) < 0.9999999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: y and z turn about the same axis; put it all into y.
        y = std::atan2(-m[0][2], m[0][0]);
        // With x at 90, only y - z is left to recover: (90, 30, 10) comes back as (90, 20, 0).
        z = 0.0f;
    }
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // fmod keeps the sign, so -30 becomes 330; a tiny negative would round up to 360 and is
        // snapped to 0.
        float d = std::fmod(degrees[i], 360.0f);
        if (d < 0.0f) d += 360.0f;
        if (d >= 359.9999f) d = 0.0f;
        degrees[i] = d;
    }
    return degrees;
}

}  // namespace engine
