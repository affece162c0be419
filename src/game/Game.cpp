#include "game/Game.h"

#include "engine/core/Log.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) { (void)registry; }

void ResetGameStatics() { engine::Log::ResetStatics(); }
