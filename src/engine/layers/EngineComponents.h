// The engine's layers in one place: their component types, under the names content files use, and
// their statics. It stands above every other folder of the engine (the runtime below the layers knows
// none of them), so whoever makes a runtime registers these types on its Registry() before loading
// content: the game's RegisterGameComponents does, before its own.
#pragma once

#include "engine/content/Registry.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry);
/// Puts every static of the engine's layers back to its state at program start.
void ResetEngineStatics();

}  // namespace engine
