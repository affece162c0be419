#include "engine/EngineComponents.h"

namespace engine {

// One line per layer that has components; each layer keeps its own list next to its types.
void RegisterEngineComponents(ComponentRegistry& registry) { (void)registry; }

}  // namespace engine
