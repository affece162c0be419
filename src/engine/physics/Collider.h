// The shapes an object takes part in physics with: a box and a sphere, each with a centre offset in the
// object's own frame and a trigger flag.
//
// A solid collider on an object without a Body is static: it follows its transform each step (tweens
// may move level objects) and only moving bodies meet it. A trigger collider never pushes anything; a
// body's collider that begins to overlap it calls OnTriggerEntered on both objects (see PhysicsWorld).
// Sizes are in the object's local units and scale with its world scale; a sphere takes the largest
// scale axis.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

class btConvexShape;

namespace engine {

class Collider : public Component {
public:
    /// Centre of the shape in the object's local frame.
    glm::vec3 Center() const { return m_center; }
    void SetCenter(glm::vec3 center);
    bool IsTrigger() const { return m_trigger; }
    /// Trigger volumes report overlaps and never collide physically.
    void SetTrigger(bool trigger);

    void VisitFields(FieldVisitor& v) override;

protected:
    Collider() = default;

    void OnEnabled() override;
    void OnDisabled() override;
    /// Tells the physics world that the shape changed, so it is rebuilt before it is used again.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    glm::vec3 m_center{0.0f};
    bool m_trigger = false;

    /// The Bullet shape at the given world scale of the object (absolute values, never zero).
    virtual std::unique_ptr<btConvexShape> MakeShape(glm::vec3 scale) const = 0;
};

class BoxCollider final : public Collider {
public:
    /// Full edge lengths along the local axes.
    glm::vec3 Size() const { return m_size; }
    void SetSize(glm::vec3 size);

    void VisitFields(FieldVisitor& v) override;

private:
    glm::vec3 m_size{1.0f};

    std::unique_ptr<btConvexShape> MakeShape(glm::vec3 scale) const override;
};

class SphereCollider final : public Collider {
public:
    float Radius() const { return m_radius; }
    void SetRadius(float radius);

    void VisitFields(FieldVisitor& v) override;

private:
    float m_radius = 0.5f;

    std::unique_ptr<btConvexShape> MakeShape(glm::vec3 scale) const override;
};

}  // namespace engine
