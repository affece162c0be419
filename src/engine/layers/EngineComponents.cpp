#include "engine/layers/EngineComponents.h"

#include "engine/core/Log.h"

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/spline/SplineComponents.h"
#include "engine/ui/UiComponents.h"

namespace engine {

// One line per layer that has components; each layer keeps its own list next to its types.
void RegisterEngineComponents(ComponentRegistry& registry) {
    RegisterAnimComponents(registry);
    RegisterAudioComponents(registry);
    RegisterPhysicsComponents(registry);
    RegisterRenderComponents(registry);
    RegisterSplineComponents(registry);
    RegisterUiComponents(registry);
}

void ResetEngineStatics() {
    Log::ResetStatics();
}

}  // namespace engine
