/*
 * Ties each spline component type to the name content files use for it, so a name changed here no
 * longer matches files already written with it.
 */
#include "engine/spline/SplineComponents.h"

#include "engine/render/Mesh.h"
#include "engine/spline/ObjectCreator.h"
#include "engine/spline/PathFollower.h"
#include "engine/spline/PathInput.h"
#include "engine/spline/Spline.h"
#include "engine/spline/TubeMesh.h"

namespace engine {

void RegisterSplineComponents(ComponentRegistry& registry) {
    registry.Register<Spline>("Spline");
    registry.Register<PathFollower>("PathFollower");
    registry.Register<PathInput>("PathInput");
    registry.Register<ObjectCreator>("ObjectCreator");
    registry.Register<TubeMesh>("TubeMesh");
    registry.Register<MeshHolder>("MeshHolder");
}

}  // namespace engine
