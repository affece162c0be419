#pragma once

#include "engine/content/Registry.h"

namespace engine {

/// Body, BoxCollider and SphereCollider, under those names.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
