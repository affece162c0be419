// The game's entry points for whoever runs it (the command line, tests, benchmarks).
#pragma once

#include "engine/content/Registry.h"

/// Registers every component type the game uses, the engine's and its own, under the name content
/// files use.
void RegisterGameComponents(engine::ComponentRegistry& registry);
/// Puts every static of the game back to its state at program start (a fresh run in tests).
void ResetGameStatics();
