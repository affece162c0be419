// The interface layer's component types, under the names content files use for them.
#pragma once

#include "engine/content/Registry.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
