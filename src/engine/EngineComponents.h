// Registers the component types of every engine layer, under the names content files use.
#pragma once

#include "engine/content/Registry.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
