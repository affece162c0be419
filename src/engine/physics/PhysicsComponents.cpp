/*
 * Maps the concrete physics component types to the names content files use; the abstract Collider
 * has none.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"

namespace engine {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<Body>("Body");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
}

}  // namespace engine
