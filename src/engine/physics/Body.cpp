/*
 * Keeps a body's settings and passes changes on to the physics world. A new mass, gravity or
 * kinematic flag queues a rebuild, done at the next step or ray cast; velocities go straight to
 * the live Bullet body. Enabling and disabling add and remove the body there.
 */
#include "engine/physics/Body.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/content/Fields.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Body::SetMass(float mass) {
    if (m_mass == mass) return;
    m_mass = mass;
    Changed();
}

void Body::SetGravityEnabled(bool enabled) {
    if (m_gravity == enabled) return;
    m_gravity = enabled;
    Changed();
}

void Body::SetKinematic(bool kinematic) {
    if (m_kinematic == kinematic) return;
    m_kinematic = kinematic;
    Changed();
}

glm::vec3 Body::LinearVelocity() const {
    // m_rigid is null until the world builds the body, so a velocity set before then is read back
    // from the field.
    return m_rigid ? bullet::ToGlm(m_rigid->getLinearVelocity()) : m_linearVelocity;
}

void Body::SetLinearVelocity(glm::vec3 velocity) {
    m_linearVelocity = velocity;
    if (m_rigid) m_rigid->setLinearVelocity(bullet::ToBt(velocity));
}

glm::vec3 Body::AngularVelocity() const {
    return m_rigid ? bullet::ToGlm(m_rigid->getAngularVelocity()) : m_angularVelocity;
}

void Body::SetAngularVelocity(glm::vec3 velocity) {
    m_angularVelocity = velocity;
    if (m_rigid) m_rigid->setAngularVelocity(bullet::ToBt(velocity));
}

void Body::VisitFields(FieldVisitor& v) {
    v.Field("mass", m_mass);
    v.Field("gravity", m_gravity);
    v.Field("kinematic", m_kinematic);
}

void Body::OnEnabled() {
    GetWorld().Service<PhysicsWorld>().Add(*this);
}

void Body::OnDisabled() {
    if (PhysicsWorld* world = GetWorld().FindService<PhysicsWorld>()) world->Remove(*this);
}

void Body::Changed() {
    // An inactive body needs no rebuild: enabling it queues a build that reads the current fields.
    if (!IsActiveAndEnabled()) return;
    if (PhysicsWorld* world = GetWorld().FindService<PhysicsWorld>()) world->Rebuild(Owner());
}

}  // namespace engine
