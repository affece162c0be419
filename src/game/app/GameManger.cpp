/*
 * Chooses the level to play and exchanges its map object. Init, NextLevel and Replay settle
 * LevelId and then go through LoadLevel, which checks the row and the map template first. Only
 * after that does it refresh the row and views, report the start and replace the map.
 */
#include "game/app/GameManger.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "game/analytics/GameAnalyticsHelper.h"
#include "game/app/RunStats.h"
#include "game/app/UserData.h"
#include "game/ui/LevelUI.h"
#include "game/ui/MoneyEffect.h"

void GameManger::Init() {
    // Relies on level numbers running without gaps from 1001: 5 rows give 1005.
    MaxLevelId = 1000 + static_cast<std::int32_t>(LevelTemplate::Lis().size());
    if (StartLevelOverride != 0) {
        // Not range-checked here; LoadLevel turns down a number without a row.
        LevelId = StartLevelOverride;
        LoadLevel();
        return;
    }
    const std::int32_t p = UserData::PassMaxLevelId.GetInt();
    // Below the last level, play resumes at p, with 0 taken as the first level, and the pass count
    // goes back to 0. From the last level on, the separately saved LevelId decides.
    if (p < MaxLevelId) {
        LevelId = p == 0 ? kFirstLevelId : p;
        UserData::PassAllNum.SetValue(0);
    } else {
        LevelId = UserData::LevelId.GetInt();
    }
    // FinishLevel only ever saves numbers above the first level; anything below it is a damaged
    // save and would name no row.
    if (LevelId > MaxLevelId || LevelId < kFirstLevelId) LevelId = kFirstLevelId;
    LoadLevel();
}

void GameManger::InitLevel() {
    levelTmp = LevelTemplate::Tem(LevelId);
    LevelUI::Create();
    MoneyEffect::Create();
}

void GameManger::LoadLevel() {
    engine::Runtime& runtime = engine::Runtime::Current();
    // A level that cannot load changes nothing: the current map, HUD and row stay, and no level start
    // is reported for a level nobody plays.
    const LevelTemplate* row = LevelTemplate::Tem(LevelId);
    if (!row) {
        engine::Log::Warning("GameManger: level " + std::to_string(LevelId) +
                             " has no row in the level table; the current map stays");
        return;
    }
    const std::string path = "Prefab/Map/map" + std::to_string(row->map);
    if (!runtime.GetContent().LoadTemplate(path)) {
        engine::Log::Warning("GameManger: no map template at " + path + " for level " +
                             std::to_string(LevelId) + "; the current map stays");
        return;
    }

    // Has to follow both checks, since it overwrites levelTmp; the row found above also guarantees
    // that the trace below can read levelTmp->map.
    InitLevel();
    GameAnalyticsHelper::LevelStart();
    if (engine::GameObject* old = level.Get()) runtime.GetWorld().Destroy(*old);
    level = engine::Instantiate(path, engine::Placement::Own());
    if (!level) {
        engine::Log::Warning("GameManger: the map template at " + path + " could not be copied");
        return;
    }

    RunStats::LevelLoaded();
    auto& trace = runtime.GetTrace();
    if (trace.On()) trace.Event("level_load", {{"level", LevelId}, {"map", levelTmp->map}});
}

void GameManger::NextLevel() {
    LevelId = LevelId + 1;
    // With 5 rows, 1005 moves on to 1006, which wraps to 1001.
    if (LevelId > MaxLevelId) LevelId = kFirstLevelId;
    LoadLevel();
}

void GameManger::Replay() {
    LoadLevel();
}

void GameManger::ResetStatics() {
    LevelId = kFirstLevelId;
    // The header's initial value again, standing until Init counts the rows.
    MaxLevelId = 1005;
    levelTmp = nullptr;
    level.Reset();
    StartLevelOverride = 0;
}
