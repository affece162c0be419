#include "game/Game.h"

#include "engine/core/Log.h"
#include "game/ride/Map.h"
#include "game/sound/QBSound2D.h"
#include "game/sound/Voice.h"
#include "game/ui/LevelUI.h"
#include "game/ui/MoneyEffect.h"

// Every game component that content names. Keep the list grouped by folder.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    // app
    // ride
    registry.Register<Map>("Map");
    // ui
    registry.Register<LevelUI>("LevelUI");
    registry.Register<MoneyEffect>("MoneyEffect");
    // sound
    registry.Register<QBSound2D>("QBSound2D");
    // analytics
    // util
}

// Every class with static state, grouped by folder.
void ResetGameStatics() {
    engine::Log::ResetStatics();
    // app
    // ride
    // ui
    LevelUI::ResetStatics();
    MoneyEffect::ResetStatics();
    // sound
    Voice::ResetStatics();
    // analytics
    // util
}
