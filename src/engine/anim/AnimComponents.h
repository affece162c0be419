// Registers the animation layer's component types under the names content files use.
#pragma once

#include "engine/content/Registry.h"

namespace engine {

void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace engine
