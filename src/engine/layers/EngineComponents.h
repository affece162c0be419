// The engine's layers in one place: their component types, under the names content files use, and
// their statics. It stands above every other folder of the engine (the runtime below the layers knows
// none of them): whoever builds a runtime (the run tool, tests, benchmarks, fuzzers) registers the
// engine's types with RegisterEngineComponents and then the game's own; the runtime registers none.
#pragma once

#include "engine/content/Registry.h"

namespace engine {

/// Registers every engine layer's component types; once per runtime, before content is loaded.
void RegisterEngineComponents(ComponentRegistry& registry);
/// Puts every static of the engine's layers back to its state at program start.
void ResetEngineStatics();

}  // namespace engine
