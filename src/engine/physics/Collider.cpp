#include "engine/physics/Collider.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/content/Fields.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Shapes are never flat: Bullet needs some volume to find overlaps and contact normals.
constexpr float kSmallestExtent = 1e-4f;
// Bullet's usual collision margin. Boxes keep their size whatever the margin (it lies inside them), but a
// margin larger than a thin box's half thickness would round it off, so thin boxes get a thinner one.
constexpr float kBoxMargin = 0.04f;

}  // namespace

void Collider::SetCenter(glm::vec3 center) {
    m_center = center;
    ShapeChanged();
}

void Collider::SetTrigger(bool trigger) {
    if (m_trigger == trigger) return;
    m_trigger = trigger;
    ShapeChanged();
}

void Collider::VisitFields(FieldVisitor& v) {
    v.Field("center", m_center);
    v.Field("trigger", m_trigger);
}

void Collider::OnEnabled() {
    GetWorld().Service<PhysicsWorld>().Add(*this);
}

void Collider::OnDisabled() {
    // The runtime tears objects down before its services; a world that was never made has nothing.
    if (PhysicsWorld* world = GetWorld().FindService<PhysicsWorld>()) world->Remove(*this);
}

void Collider::ShapeChanged() {
    if (!IsActiveAndEnabled()) return;
    if (PhysicsWorld* world = GetWorld().FindService<PhysicsWorld>()) world->Rebuild(Owner());
}

// --- box -------------------------------------------------------------------------------------------

void BoxCollider::SetSize(glm::vec3 size) {
    m_size = size;
    ShapeChanged();
}

void BoxCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v.Field("size", m_size);
}

std::unique_ptr<btConvexShape> BoxCollider::MakeShape(glm::vec3 scale) const {
    glm::vec3 half = glm::max(glm::abs(m_size * scale) * 0.5f, glm::vec3(kSmallestExtent));
    auto box = std::make_unique<btBoxShape>(bullet::ToBt(half));
    float thinnest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(kBoxMargin, thinnest * 0.5f));
    return box;
}

// --- sphere ----------------------------------------------------------------------------------------

void SphereCollider::SetRadius(float radius) {
    m_radius = radius;
    ShapeChanged();
}

void SphereCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v.Field("radius", m_radius);
}

std::unique_ptr<btConvexShape> SphereCollider::MakeShape(glm::vec3 scale) const {
    float largest = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(std::abs(m_radius) * largest, kSmallestExtent));
}

}  // namespace engine
