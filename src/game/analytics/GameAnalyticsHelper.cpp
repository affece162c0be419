/*
 * Reports level starts and ends under a name computed afresh each time from GameManger::LevelId
 * and UserData::PassAllNum, so both must still describe the reported level when LevelStart or
 * LevelEnd runs.
 */
#include "game/analytics/GameAnalyticsHelper.h"

#include <cstdint>

#include "engine/Runtime.h"
#include "game/app/GameManger.h"
#include "game/app/LevelTemplate.h"
#include "game/app/UserData.h"

void GameAnalyticsHelper::Init() {
    engine::Runtime& runtime = engine::Runtime::Current();
    runtime.Analytics().Initialize();
    runtime.GetWorld().CreateObject("GameAnalyticsHelper").AddComponent<GameAnalyticsHelper>();
}

std::string GameAnalyticsHelper::GetLeveId() {
    // Wide arithmetic: a damaged pass count must not wrap the name into another level's.
    const std::int64_t tableSize = static_cast<std::int64_t>(LevelTemplate::Lis().size());
    // With 5 rows, level 1002 at a pass count of 2 gives 1002 + 2 * 5 - 1000 = 12, named
    // "level012".
    const std::int64_t n = static_cast<std::int64_t>(GameManger::LevelId) +
                           static_cast<std::int64_t>(UserData::PassAllNum.GetInt()) * tableSize - 1000;
    const std::string digits = std::to_string(n);
    if (n <= 9) return "level00" + digits;
    if (n <= 99) return "level0" + digits;
    return "level" + digits;
}

void GameAnalyticsHelper::LevelStart() {
    engine::Runtime::Current().Analytics().ReportProgression(engine::AnalyticsClient::kStatusStart,
                                                             GetLeveId());
}

void GameAnalyticsHelper::LevelEnd(bool IsWin) {
    const int status =
        IsWin ? engine::AnalyticsClient::kStatusComplete : engine::AnalyticsClient::kStatusFail;
    engine::Runtime::Current().Analytics().ReportProgression(status, GetLeveId());
}

void GameAnalyticsHelper::OnCreated() {
    // Init runs before the game scene is opened, so the object has to outlast that scene change.
    GetWorld().MarkPersistent(Owner());
}
