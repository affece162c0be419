/*
 * Keeps two lists that a run depends on: one ties component types to the names content uses, the
 * other clears static state class by class. Session fills the registry of a fresh runtime before
 * it opens the start-up scene or checks the assets. A run clears the statics before its runtime is
 * built and again once that runtime is destroyed, so that runs in one process start alike. The
 * lists are independent: a new component that also has statics needs a line in both.
 */
#include "game/Game.h"

#include "engine/layers/EngineComponents.h"
#include "game/analytics/FaceBookEvent.h"
#include "game/analytics/GameAnalyticsHelper.h"
#include "game/app/ApplicationScene.h"
#include "game/app/GameManger.h"
#include "game/app/GameScene.h"
#include "game/app/GameSetting.h"
#include "game/app/LevelTemplate.h"
#include "game/app/QBApplication.h"
#include "game/app/RunStats.h"
#include "game/app/SettingReader.h"
#include "game/app/UserData.h"
#include "game/ride/CameraAdjust.h"
#include "game/ride/CameraManager.h"
#include "game/ride/ChaseCamera.h"
#include "game/ride/Diamond.h"
#include "game/ride/Door.h"
#include "game/ride/EffectManager.h"
#include "game/ride/Gear.h"
#include "game/ride/Guandao.h"
#include "game/ride/GuandaoTrigger.h"
#include "game/ride/Map.h"
#include "game/ride/MaterialManager.h"
#include "game/ride/Peaple.h"
#include "game/ride/Pipe.h"
#include "game/ride/Rope.h"
#include "game/ride/RopeVisible.h"
#include "game/ride/RotateGear.h"
#include "game/ride/SpeedChange.h"
#include "game/ride/Spring.h"
#include "game/ride/Train.h"
#include "game/sound/Common.h"
#include "game/sound/QBSound2D.h"
#include "game/sound/SoundTemplate.h"
#include "game/sound/StringsTemplate.h"
#include "game/sound/Voice.h"
#include "game/ui/ButtonSound.h"
#include "game/ui/ButtonSoundEffect.h"
#include "game/ui/ClickIsOverUI.h"
#include "game/ui/GameResult.h"
#include "game/ui/LevelUI.h"
#include "game/ui/MoneyEffect.h"
#include "game/util/DelayDoSomeThing.h"
#include "game/util/ObjectRecycle.h"

// Every game component that content names (the builder registers the engine's first). Keep the list
// grouped by folder.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    // app
    registry.Register<ApplicationScene>("ApplicationScene");
    // Content refers to the string, not to the C++ type, so renaming a class must leave its string
    // alone unless the content changes with it.
    registry.Register<GameScene>("GameScene");
    // ride
    registry.Register<Peaple>("Peaple");
    registry.Register<Map>("Map");
    registry.Register<Pipe>("Pipe");
    registry.Register<MaterialManager>("MaterialManager");
    registry.Register<CameraManager>("CameraManager");
    registry.Register<ChaseCamera>("ChaseCamera");
    registry.Register<CameraAdjust>("CameraAdjust");
    registry.Register<Rope>("Rope");
    registry.Register<RopeVisible>("RopeVisible");
    registry.Register<Door>("Door");
    registry.Register<Gear>("Gear");
    registry.Register<RotateGear>("RotateGear");
    registry.Register<Train>("Train");
    registry.Register<Diamond>("Diamond");
    registry.Register<EffectManager>("EffectManager");
    registry.Register<SpeedChange>("SpeedChange");
    registry.Register<Spring>("Spring");
    registry.Register<Guandao>("Guandao");
    registry.Register<GuandaoTrigger>("GuandaoTrigger");
    // ui
    registry.Register<LevelUI>("LevelUI");
    registry.Register<MoneyEffect>("MoneyEffect");
    registry.Register<ButtonSound>("ButtonSound");
    registry.Register<ButtonSoundEffect>("ButtonSoundEffect");
    // sound
    registry.Register<QBSound2D>("QBSound2D");
    // analytics
    registry.Register<GameAnalyticsHelper>("GameAnalyticsHelper");
    // Registered so that content can place it: its OnCreated starts the social client's setup.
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
    // Run sets StartLevelOverride after its opening reset; set any earlier, the value could be
    // lost here.
    GameManger::ResetStatics();
    // Registered with the ride components but reset in this group, so check both before adding a
    // line for it.
    SpeedChange::ResetStatics();
    GameSetting::ResetStatics();
    LevelTemplate::ResetStatics();
    // The run's summary reads the saved diamond count from this class, so it is printed before the
    // closing reset.
    UserData::ResetStatics();
    RunStats::ResetStatics();
    // ride
    Peaple::ResetStatics();
    Map::ResetStatics();
    MaterialManager::ResetStatics();
    CameraManager::ResetStatics();
    EffectManager::ResetStatics();
    // ui
    LevelUI::ResetStatics();
    MoneyEffect::ResetStatics();
    ClickIsOverUI::ResetStatics();
    // sound
    QBSound2D::ResetStatics();
    SoundTemplate::ResetStatics();
    StringsTemplate::ResetStatics();
    Common::ResetStatics();
    Voice::ResetStatics();
    // analytics
    FaceBookEvent::ResetStatics();
    // util
    DelayDoSomeThing::ResetStatics();
    // GameResult's header lives in the ui folder and the class is not registered above; only its
    // statics matter here.
    GameResult::ResetStatics();
}
