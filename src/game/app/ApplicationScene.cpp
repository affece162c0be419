/*
 * Starts analytics, then writes the system language into the settings asset before opening the
 * game scene; later, each resume reports an app activation.
 */
#include "game/app/ApplicationScene.h"

#include "engine/Runtime.h"
#include "engine/core/Language.h"
#include "engine/core/Log.h"
#include "game/analytics/FaceBookEvent.h"
#include "game/analytics/GameAnalyticsHelper.h"
#include "game/app/SettingReader.h"

void ApplicationScene::SuperOnAwake() {
    GameAnalyticsHelper::Init();
    engine::Log::SetEnabled(false);
    QBApplication::SuperOnAwake();
    if (s_instance.Get() != this) return;  // a second application object stops here
    Initialize();
    engine::Runtime::Current().OpenScene(kGameScene);
}

void ApplicationScene::Initialize() {
    SettingAsset* asset = SettingReader::Asset();
    if (!asset) return;  // reported by the reader
    int language = engine::Runtime::Current().Language();
    // The three Chinese codes collapse into one, so readers of the asset need to compare with a
    // single value.
    if (language == engine::kLanguageChineseSimplified || language == engine::kLanguageChineseTraditional ||
        language == engine::kLanguageChinese) {
        asset->Language = engine::kLanguageChinese;
    } else {
        asset->Language = language;
    }
}

void ApplicationScene::OnApplicationPaused(bool paused) {
    // Only the return from pause counts; the report does nothing until the service is initialised.
    if (!paused) FaceBookEvent::TrackAppActivateEvent();
}
