// The engine's layers in one place: their component types, under the names content files use, and
// their statics.
#pragma once

#include "engine/content/Registry.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry);
/// Puts every static of the engine's layers back to its state at program start.
void ResetEngineStatics();

}  // namespace engine
