/*
 * Boots the real start scene, or small scenes written to a temporary folder, and checks what the
 * game has set up a few frames later. `Boot` restarts the runtime with the wanted language and
 * assets and opens the scene without running a frame, so the tests count their frames from 0.
 * Results are read from the world, the trace, the store and the outbox, where sent events wait as
 * JSON lines.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/analytics/FaceBookEvent.h"
#include "game/app/ApplicationScene.h"
#include "game/app/GameManger.h"
#include "game/app/QBApplication.h"
#include "game/app/SettingReader.h"
#include "game/sound/QBSound2D.h"
#include "game/sound/Voice.h"
#include "support/RuntimeTest.h"

namespace {

class Startup : public test::RuntimeTest {
protected:
    // The config must be complete before `Restart`, and the scene is opened on the restarted
    // runtime. The ASSERT leaves only this function when it fails; the calling test runs on.
    void Boot(std::optional<int> language = std::nullopt, std::filesystem::path assets = test::RealAssets()) {
        engine::RuntimeConfig config = DefaultConfig();
        config.assetsRoot = std::move(assets);
        if (language) config.language = *language;
        Restart(config);
        ASSERT_TRUE(Rt().OpenSceneNow("Startup"));
    }

    // A line that lacks either field reads as an empty string there, so it is passed over instead
    // of throwing.
    int OutboxCount(std::string_view service, std::string_view kind) {
        int n = 0;
        for (const auto& line : Rt().GetOutbox().Lines()) {
            if (line.value("service", "") == service && line.value("kind", "") == kind) ++n;
        }
        return n;
    }
};

TEST_F(Startup, LanguageIsMappedIntoTheSettingsAsset) {
    // 41, 40 and 6 all end up as 6, while 10, 22 and 42 are stored unchanged. 42 marks the upper
    // edge of the folded values: it must not become 6 with its neighbours.
    struct Case {
        int system;
        int stored;
    } cases[] = {{41, 6}, {40, 6}, {6, 6}, {10, 10}, {22, 22}, {42, 42}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        Boot(c.system);
        ASSERT_NE(SettingReader::Asset(), nullptr);
        EXPECT_EQ(SettingReader::Asset()->Language, c.stored);
    }
}

TEST_F(Startup, SettingsAssetLoadsOnceAndDefaultsToEnglish) {
    test::TempDir assets;
    // The file names no language, so the 10 read below comes from the default. Changing the field
    // to 22 then shows that the second call hands back the same object: a fresh load would read 10
    // again.
    assets.Write("SettingAsset.json", R"({"kind": "SettingAsset"})");
    engine::RuntimeConfig config = DefaultConfig();
    config.assetsRoot = assets.Path();
    Restart(config);
    SettingAsset* first = SettingReader::Asset();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Language, 10);
    first->Language = 22;
    EXPECT_EQ(SettingReader::Asset(), first);
    EXPECT_EQ(SettingReader::Asset()->Language, 22);
}

TEST_F(Startup, MissingSettingsAssetIsLoggedAndTriedAgain) {
    test::TempDir assets;
    engine::RuntimeConfig config = DefaultConfig();
    config.assetsRoot = assets.Path();
    Restart(config);
    std::vector<std::string> contentErrors;
    // The sink gathers the content errors apart from the game's own log line, as a missing file
    // has to show up in both.
    Rt().GetContent().SetErrorSink([&](std::string_view m) { contentErrors.emplace_back(m); });
    engine::LogRecorder log;
    EXPECT_EQ(SettingReader::Asset(), nullptr);
    EXPECT_TRUE(log.Contains("Resources 资源目录中无法找到 配置文件 -> SettingAsset"));
    EXPECT_FALSE(contentErrors.empty());

    // The failed first call must not be remembered as the final answer. The content cache is
    // emptied once the file exists, so the next call looks at the folder again and finds language
    // 15.
    assets.Write("SettingAsset.json", R"({"kind": "SettingAsset", "Language": 15})");
    Rt().GetContent().ClearCache();
    ASSERT_NE(SettingReader::Asset(), nullptr);
    EXPECT_EQ(SettingReader::Asset()->Language, 15);
}

TEST_F(Startup, ApplicationObjectSurvivesTheSwitchToTheGameScene) {
    Boot();
    // Logging is already off before the first frame has run. The two frames that follow give the
    // application object time to open the game scene.
    EXPECT_FALSE(engine::Log::Enabled());
    Frames(2);
    QBApplication* app = QBApplication::AppInstance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Owner().Name(), "_LibraryVexa_");
    EXPECT_TRUE(World().IsPersistent(app->Owner()));
    EXPECT_NE(app->Owner().GetComponent<QBSound2D>(), nullptr);
    EXPECT_EQ(World().TargetFrameRate(), 60);
    EXPECT_NE(World().FindActive("GameScene"), nullptr);
    EXPECT_EQ(Rt().GetTrace().Count("music"), 1);  // started once, by the game scene
    EXPECT_TRUE(QBSound2D::Instance()->BackgroundSource()->IsPlaying());
    EXPECT_EQ(GameManger::LevelId, 1001);
}

TEST_F(Startup, SecondApplicationObjectStopsAfterTheLogSwitch) {
    Boot();
    Frames(2);
    QBApplication* first = QBApplication::AppInstance();
    Rt().OpenScene("Startup");
    Frames(2);
    EXPECT_EQ(QBApplication::AppInstance(), first);
    // The surviving application object is a root and carries the sound player, so a second one
    // that had carried on with its setup would make this count 2.
    int players = 0;
    for (const auto& root : World().Roots())
        players += root->GetComponent<QBSound2D>() ? 1 : 0;
    EXPECT_EQ(players, 1);
    EXPECT_EQ(World().FindActive("GameScene"), nullptr);  // no game scene was opened again
}

TEST_F(Startup, EscapeQuitsOnReleaseNotWhileHeld) {
    Boot();
    Rt().SetTapScript(*engine::TapScript::Parse("3 key escape\n", "taps", {1080, 1920}, nullptr));
    Frames(4);  // frames 0..3: pressed in 3
    EXPECT_FALSE(World().QuitRequested());
    Frames(1);  // released in 4
    EXPECT_TRUE(World().QuitRequested());
}

TEST_F(Startup, EveryResumeSendsOneActivation) {
    Boot();
    Frames(3);  // the social client is ready and has sent its first activation
    ASSERT_TRUE(FaceBookEvent::IsFinish());
    int before = OutboxCount("social", "activate_app");
    // Script frames count from the start of the run, not from this call. Frames 0 to 2 are over,
    // so the eight frames below are 3 to 10 and take in both resumes, at 6 and 9.
    Rt().SetTapScript(
        *engine::TapScript::Parse("4 pause\n6 resume\n8 pause\n9 resume\n", "taps", {1080, 1920}, nullptr));
    Frames(8);
    EXPECT_EQ(OutboxCount("social", "activate_app"), before + 2);
}

TEST_F(Startup, TestSceneSetsUpTheViewsButLoadsNoMap) {
    test::TempDir assets;
    assets.Write("Startup.json",
                 R"({"objects": [{"name": "App", "components": [{"type": "ApplicationScene"}]}]})");
    assets.Write("SettingAsset.json", R"({"kind": "SettingAsset"})");
    assets.Write("Game/Scenes/GameScene.json", R"({"objects": [
        {"name": "GameScene", "components": [{"type": "GameScene", "IsTest": true}]},
        {"name": "Canvas"}]})");
    // The map file is there on purpose: when no map1 turns up in the world, the reason is `IsTest`
    // and not a missing asset. The level numbers are still set, but no progression event is sent
    // and no pass count is stored.
    assets.Write("Prefab/Map/map1.json", R"({"name": "map1", "components": [{"type": "Map"}]})");
    Boot(std::nullopt, assets.Path());
    Frames(3);
    EXPECT_EQ(GameManger::LevelId, 1001);
    EXPECT_EQ(GameManger::MaxLevelId, 1005);
    ASSERT_NE(GameManger::levelTmp, nullptr);
    EXPECT_EQ(World().FindActive("map1"), nullptr);
    EXPECT_EQ(OutboxCount("analytics", "progression"), 0);
    EXPECT_FALSE(Rt().GetStore().HasKey("PassAllNum"));
}

}  // namespace
