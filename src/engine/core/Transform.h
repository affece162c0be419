// Placement of a GameObject: local position, rotation and scale relative to its parent, and the world
// placement derived from them. Axes: x right, y up, z forward. Euler angles are in degrees and compose
// about z, then x, then y (q = qy * qx * qz), the convention the game's content is authored in.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/TransformWatcher.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& Owner() const { return *m_owner; }
    /// The parent's transform, or nullptr at the top level.
    Transform* Parent() const;

    glm::vec3 LocalPosition() const { return m_localPosition; }
    glm::quat LocalRotation() const { return m_localRotation; }
    glm::vec3 LocalScale() const { return m_localScale; }
    void SetLocalPosition(glm::vec3 p);
    void SetLocalRotation(glm::quat q);
    void SetLocalScale(glm::vec3 s);
    /// Local rotation as Euler angles in degrees, each in [0, 360).
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    /// World scale along the local axes (ignores shear from rotated, non-uniform parents).
    glm::vec3 LossyScale() const;
    void SetPosition(glm::vec3 world);
    void SetRotation(glm::quat world);
    void SetPositionAndRotation(glm::vec3 world, glm::quat rotation);

    /// Unit directions of the local axes in the world.
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(glm::vec3 local) const {
        return glm::vec3(LocalToWorld() * glm::vec4(local, 1));
    }
    glm::vec3 InverseTransformPoint(glm::vec3 world) const {
        return glm::vec3(WorldToLocal() * glm::vec4(world, 1));
    }
    glm::vec3 TransformDirection(glm::vec3 local) const { return Rotation() * local; }

    /// Makes the cached world placement of this node and its subtree stale; called on every change
    /// here and by GameObject when the parent changes.
    void MarkDirty() const;

    /// Tells watcher (with tag) of every later move, until Unwatch; at most kWatchers at a time (a
    /// second Watch by the same watcher replaces its tag).
    void Watch(TransformWatcher& watcher, std::uint32_t tag) const;
    void Unwatch(const TransformWatcher& watcher) const;
    /// True when Watch can take one more watcher.
    bool HasWatchRoom() const {
        for (const Watch_& w : m_watches) {
            if (!w.watcher) return true;
        }
        return false;
    }
    static constexpr int kWatchers = 2;

    static glm::quat FromEuler(glm::vec3 degrees);
    static glm::vec3 ToEuler(glm::quat q);

private:
    GameObject* m_owner;
    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
    mutable glm::mat4 m_localToWorld{1.0f};
    mutable glm::quat m_worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool m_dirty = true;
    struct Watch_ {
        TransformWatcher* watcher = nullptr;
        std::uint32_t tag = 0;
    };
    mutable Watch_ m_watches[kWatchers];

    void Refresh() const;
};

}  // namespace engine
