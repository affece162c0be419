#include "game/Game.h"

#include "engine/EngineComponents.h"
#include "game/analytics/FaceBookEvent.h"
#include "game/analytics/GameAnalyticsHelper.h"
#include "game/app/ApplicationScene.h"
#include "game/app/GameManger.h"
#include "game/app/GameScene.h"
#include "game/app/GameSetting.h"
#include "game/app/LevelTemplate.h"
#include "game/app/QBApplication.h"
#include "game/app/SettingReader.h"
#include "game/app/UserData.h"
#include "game/ride/Map.h"
#include "game/sound/QBSound2D.h"
#include "game/sound/Voice.h"
#include "game/ui/GameResult.h"
#include "game/ui/LevelUI.h"
#include "game/ui/MoneyEffect.h"
#include "game/util/DelayDoSomeThing.h"
#include "game/util/ObjectRecycle.h"

// Every game component that content names. Keep the list grouped by folder.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    // app
    registry.Register<ApplicationScene>("ApplicationScene");
    registry.Register<GameScene>("GameScene");
    // ride
    registry.Register<Map>("Map");
    // ui
    registry.Register<LevelUI>("LevelUI");
    registry.Register<MoneyEffect>("MoneyEffect");
    // sound
    registry.Register<QBSound2D>("QBSound2D");
    // analytics
    registry.Register<GameAnalyticsHelper>("GameAnalyticsHelper");
    registry.Register<FaceBookEvent>("FaceBookEvent");
    // util
    registry.Register<DelayDoSomeThing>("DelayDoSomeThing");
    registry.Register<ObjectRecycle>("ObjectRecycle");
}

// Every class with static state, grouped by folder.
void ResetGameStatics() {
    engine::ResetEngineStatics();
    // app
    QBApplication::ResetStatics();
    SettingReader::ResetStatics();
    GameManger::ResetStatics();
    GameSetting::ResetStatics();
    LevelTemplate::ResetStatics();
    UserData::ResetStatics();
    // ride
    // ui
    LevelUI::ResetStatics();
    MoneyEffect::ResetStatics();
    // sound
    Voice::ResetStatics();
    // analytics
    FaceBookEvent::ResetStatics();
    // util
    DelayDoSomeThing::ResetStatics();
    GameResult::ResetStatics();
}
