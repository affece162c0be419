/*
 * Declares the single call that adds the render components to a registry.
 */
#pragma once

#include "engine/content/Registry.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
