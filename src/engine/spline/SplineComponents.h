// Registers the spline layer's component types under the names content files use.
#pragma once

#include "engine/content/Registry.h"

namespace engine {

/// Spline, PathFollower, PathInput, ObjectCreator, TubeMesh, and MeshHolder (the tube's pieces carry
/// it, and copies of them need it known).
void RegisterSplineComponents(ComponentRegistry& registry);

}  // namespace engine
