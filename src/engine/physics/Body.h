// Makes its object move in physics: a dynamic body falls under gravity, collides with solid colliders
// and writes its pose back to the transform each step; a kinematic body is moved by code (or tweens)
// through its transform and the physics world follows it, sweeping its path so that it cannot skip a
// thin trigger volume.
//
// The body's shape is the union of the solid colliders on the same object; a body without any still
// moves (and falls). Body and colliders may be added in either order, at any time: the physics world
// rebuilds the object's Bullet side and keeps the velocity.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

class btRigidBody;

namespace engine {

class Body final : public Component {
public:
    /// Mass in kilograms (dynamic bodies; values below a gram are taken as a gram).
    float Mass() const { return m_mass; }
    void SetMass(float mass);
    bool GravityEnabled() const { return m_gravity; }
    void SetGravityEnabled(bool enabled);
    bool IsKinematic() const { return m_kinematic; }
    /// A kinematic body follows its transform and is not moved by gravity or contacts.
    void SetKinematic(bool kinematic);

    /// World units per second. A kinematic body reports the velocity of its last step's motion.
    glm::vec3 LinearVelocity() const;
    /// Takes effect from the next step on; may be set before the body is in the physics world (an
    /// inactive object, a body added this frame) and is kept when colliders are added later.
    void SetLinearVelocity(glm::vec3 velocity);
    /// Radians per second about the world axes.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(glm::vec3 velocity);

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class PhysicsWorld;

    float m_mass = 1.0f;
    bool m_gravity = true;
    bool m_kinematic = false;
    glm::vec3 m_linearVelocity{0.0f};   // used while m_rigid is none
    glm::vec3 m_angularVelocity{0.0f};  // likewise
    btRigidBody* m_rigid = nullptr;     // set by the physics world while the body is in it

    void Changed();
};

}  // namespace engine
