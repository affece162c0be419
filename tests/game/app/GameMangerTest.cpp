/*
 * Drives the choice and loading of levels on a runtime whose assets are two tiny map templates
 * plus the real HUD and effect templates. GameManger works through static state, so each scenario
 * first boots a runtime, then puts any saved progress into the store, and only then calls Init,
 * which reads it. What happened is read from several sides: the live objects, the progression
 * reports in the outbox, the load events in the trace, and a probe inside each map that notes what
 * already existed when the map was made.
 */
#include "game/app/GameManger.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "game/app/UserData.h"
#include "game/ride/Map.h"
#include "game/ui/LevelUI.h"
#include "game/ui/MoneyEffect.h"
#include "support/RuntimeTest.h"

namespace {

// What the world looked like when a map object was made.
struct MapMade {
    std::string name;
    int progressionStarts;
    bool hudExists;
    bool effectExists;
    bool previousMapGoing;  // the map it replaces is already on its way out (or there was none)
};
// Global because the probes are created from templates and have no link to the test. It has to be
// cleared before maps are counted.
std::vector<MapMade> g_made;

// The level names of the progression-start reports so far.
std::vector<std::string> StartNames() {
    std::vector<std::string> names;
    for (const auto& line : engine::Runtime::Current().GetOutbox().Lines()) {
        // The fallbacks "" and 0 match neither condition, so lines that lack these fields are
        // passed over.
        if (line.value("kind", "") == "progression" && line.value("status", 0) == 1) {
            names.push_back(line.value("level", ""));
        }
    }
    return names;
}

// Rides in the test map templates and records the moment its map is made.
class MapProbe : public engine::Component {
public:
    // Remembers the map that is current during construction, so that OnCreated can ask about it.
    // This counts on GameManger::level not yet pointing to the new map: if it did, the probe would
    // look at its own map, which is not being destroyed, and previousMapGoing would be false.
    MapProbe() : m_previous(GameManger::level) {}

protected:
    void OnCreated() override {
        // Null when there was no map before or when it is already gone; both count as being out of
        // the way.
        const engine::GameObject* previous = m_previous.Get();
        g_made.push_back({Owner().Name(), static_cast<int>(StartNames().size()), LevelUI::Inst.IsLive(),
                          MoneyEffect::Inst.IsLive(), previous == nullptr || previous->IsDestroying()});
    }

private:
    engine::Ref<engine::GameObject> m_previous;
};

class GameMangerTest : public test::RuntimeTest {
protected:
    GameMangerTest() {
        // Entries of an earlier test would still be here, as the list outlives the fixture.
        g_made.clear();
        WriteMap(1);
        WriteMap(2);
        // The level set-up makes the HUD and the diamond fly effect from their real templates.
        for (const char* view : {"UI/LevelUI.json", "UI/MoneyEffect.json"}) {
            std::ifstream in(test::RealAssets() / view);
            m_assets.Write(view, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        // Comes after the templates are written, so the runtime starts with a complete asset
        // folder.
        Boot();
    }

    void WriteMap(int number) {
        // The object takes the same name as its file, so the name of the current level tells which
        // template it was made from.
        const std::string name = "map" + std::to_string(number);
        m_assets.Write(
            "Prefab/Map/" + name + ".json",
            R"({"name": ")" + name + R"(", "components": [{"type": "Map"}, {"type": "MapProbe"}]})");
    }

    // A fresh runtime on the test maps; with saveDir, on that save folder.
    void Boot(std::optional<std::filesystem::path> saveDir = std::nullopt) {
        // Built afresh on each call, so leaving saveDir out also drops the folder of an earlier
        // boot.
        engine::RuntimeConfig config = DefaultConfig();
        config.assetsRoot = m_assets.Path();
        config.saveDir = saveDir;
        Restart(config);
        // Has to follow Restart, since the registry belongs to the new runtime, and precede the
        // first level load, since the map templates name this type.
        Rt().Registry().Register<MapProbe>("MapProbe");
        Rt().GetContent().SetErrorSink([this](std::string_view m) { m_contentErrors.emplace_back(m); });
    }

    std::vector<engine::Trace::Fields> LevelLoads() {
        std::vector<engine::Trace::Fields> loads;
        for (const auto& e : Rt().GetTrace().Events()) {
            if (e["event"] == "level_load") loads.push_back(e);
        }
        return loads;
    }

    int MapsInWorld() {
        int n = 0;
        for (const auto& root : World().Roots()) {
            // A replaced map that is only marked for destruction is not counted, so the result is
            // the number of maps that stay. Only root objects are looked at.
            if (root->GetComponent<Map>() && !root->IsDestroying()) ++n;
        }
        return n;
    }

    test::TempDir m_assets;
    std::vector<std::string> m_contentErrors;
};

TEST_F(GameMangerTest, FreshInstallPlaysTheFirstLevelOnMapOne) {
    GameManger::Init();

    // The highest level number comes from the last row of the table, not from the saved progress.
    EXPECT_EQ(GameManger::MaxLevelId, 1002);
    EXPECT_EQ(GameManger::LevelId, 1001);
    ASSERT_NE(GameManger::levelTmp, nullptr);
    EXPECT_EQ(GameManger::levelTmp->key, "1001");
    ASSERT_TRUE(Rt().GetStore().HasKey("PassAllNum"));
    EXPECT_EQ(Rt().GetStore().KindOf("PassAllNum"), engine::Store::Kind::Int);
    EXPECT_EQ(Rt().GetStore().GetInt("PassAllNum", -1), 0);
    // Init flushes the counter it has just written instead of leaving it pending.
    EXPECT_EQ(Rt().GetStore().PendingCount(), 0u);

    ASSERT_TRUE(GameManger::level.IsLive());
    EXPECT_EQ(GameManger::level->Name(), "map1");
    EXPECT_EQ(GameManger::level->Parent(), nullptr);
    // Reports number the levels from 1 in three digits: 1001 is sent as level001 and 1002 as
    // level002.
    EXPECT_EQ(StartNames(), std::vector<std::string>{"level001"});

    const auto loads = LevelLoads();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]["level"], 1001);
    EXPECT_EQ(loads[0]["map"], 1);
}

TEST_F(GameMangerTest, SavedProgressChoosesTheLevel) {
    // PassAllNum starts at 3 so that a reset to 0 shows.
    const struct {
        const char* name;
        std::optional<int> passMax, savedLevel;
        int levelId;
        const char* map;
        int passAllNum;
    } cases[] = {
        {"fresh install", std::nullopt, std::nullopt, 1001, "map1", 0},
        {"first level passed", 1001, 1001, 1001, "map1", 0},
        {"last level reached", 1002, 1002, 1002, "map2", 3},
        {"beyond the table wraps to the first", 1003, 1003, 1001, "map1", 3},
        {"beyond the table, saved level inside it", 1003, 1002, 1002, "map2", 3},
        // Numbers FinishLevel never writes: a damaged save still lands on a level of the table.
        {"damaged highest level", 500, std::nullopt, 1001, "map1", 0},
        {"damaged saved level", 1003, -7, 1001, "map1", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each row, so that a key left out of this row is not inherited from the
        // one before.
        Boot();
        g_made.clear();
        engine::Store& store = Rt().GetStore();
        store.SetInt("PassAllNum", 3);
        if (c.passMax) store.SetInt("PassMaxLevelId", *c.passMax);
        if (c.savedLevel) store.SetInt("LevelId", *c.savedLevel);

        GameManger::Init();

        EXPECT_EQ(GameManger::LevelId, c.levelId);
        ASSERT_TRUE(GameManger::level.IsLive());
        EXPECT_EQ(GameManger::level->Name(), c.map);
        EXPECT_EQ(store.GetInt("PassAllNum", -1), c.passAllNum);
        // The saved level is read here, never written.
        EXPECT_EQ(store.HasKey("LevelId"), c.savedLevel.has_value());
    }
}

TEST_F(GameMangerTest, NextLevelWrapsFromTheLastToTheFirst) {
    GameManger::Init();
    const struct {
        int levelId;
        const char* map;
    } steps[] = {{1002, "map2"}, {1001, "map1"}, {1002, "map2"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.levelId);
        // Taken before the call, because NextLevel points level at the new map. The reference
        // turns false once the old object is gone.
        engine::Ref<engine::GameObject> previous = GameManger::level;
        GameManger::NextLevel();
        // The old map is only marked for destruction by the call; this frame removes it.
        Frames(1);
        EXPECT_EQ(GameManger::LevelId, step.levelId);
        EXPECT_FALSE(previous);
        ASSERT_TRUE(GameManger::level.IsLive());
        EXPECT_EQ(GameManger::level->Name(), step.map);
        EXPECT_EQ(MapsInWorld(), 1);
    }
    // One start comes from Init and three from the steps.
    EXPECT_EQ(StartNames(), (std::vector<std::string>{"level001", "level002", "level001", "level002"}));
}

TEST_F(GameMangerTest, ReplayRebuildsTheMapAndReportsAnotherStart) {
    GameManger::Init();
    Frames(2);
    engine::Ref<engine::GameObject> first = GameManger::level;
    // Kept to tell reuse from re-creation: the replay has to make a new HUD but must find this
    // same effect again.
    engine::Ref<MoneyEffect> effect = MoneyEffect::Inst;
    LevelUI::Close();  // the result screen closes the HUD before its replay button can be pressed
    Frames(1);

    GameManger::Replay();
    // Replaced at once but not yet deleted, so the reference is still usable here and false after
    // the next frame.
    EXPECT_TRUE(first->IsDestroying());
    Frames(1);

    EXPECT_FALSE(first);
    ASSERT_TRUE(GameManger::level.IsLive());
    EXPECT_EQ(GameManger::level->Name(), "map1");
    EXPECT_EQ(GameManger::LevelId, 1001);
    EXPECT_EQ(MapsInWorld(), 1);
    EXPECT_TRUE(LevelUI::Inst.IsLive());
    EXPECT_EQ(MoneyEffect::Inst, effect);
    EXPECT_EQ(StartNames(), (std::vector<std::string>{"level001", "level001"}));
    EXPECT_EQ(LevelLoads().size(), 2u);
}

TEST_F(GameMangerTest, MapIsMadeAfterTheHudTheStartReportAndTheOldMapsDestruction) {
    GameManger::Init();
    Frames(1);
    LevelUI::Close();
    Frames(1);
    GameManger::Replay();

    ASSERT_EQ(g_made.size(), 2u);
    for (std::size_t i = 0; i < g_made.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_made[i].name, "map1");
        // The first map must see one report and the second two. If the report went out after the
        // map was made, these would be 0 and 1.
        EXPECT_EQ(g_made[i].progressionStarts, static_cast<int>(i) + 1);
        EXPECT_TRUE(g_made[i].hudExists);
        EXPECT_TRUE(g_made[i].effectExists);
        EXPECT_TRUE(g_made[i].previousMapGoing);
    }
}

TEST_F(GameMangerTest, ALevelThatCannotLoadMakesAndReportsNothing) {
    // There are two ways to fail: the level number has no row in the table, or its row names a map
    // whose template file is gone. Both must leave the running map untouched.
    for (const bool noRow : {true, false}) {
        SCOPED_TRACE(noRow ? "no row in the table" : "no map template");
        if (!noRow) {
            std::filesystem::remove(m_assets.Path() / "Prefab/Map/map2.json");
            Boot();
        }
        engine::LogRecorder log;
        if (noRow) {
            // As in a test scene: Init never ran, so the last level number is still 1005.
            GameManger::LevelId = 1002;
            GameManger::LoadLevel();
        } else {
            // Init sets the last level to 1002 and starts on 1001, so the next step is 1002, whose
            // row exists but whose map file was removed.
            GameManger::Init();
        }
        Frames(1);
        engine::Ref<engine::GameObject> map = GameManger::level;
        ASSERT_TRUE(map.IsLive());
        const LevelTemplate* row = GameManger::levelTmp;
        // The ride ended: the result screen closed the HUD.
        LevelUI::Close();
        Frames(1);
        const std::size_t starts = StartNames().size();

        GameManger::NextLevel();
        Frames(2);

        // The number moves on even though the load failed, while the row and the map stay behind.
        // Code that reads LevelId at this point gets the level that was asked for, not the one on
        // screen.
        EXPECT_EQ(GameManger::LevelId, noRow ? 1003 : 1002);
        EXPECT_EQ(GameManger::levelTmp, row) << "the row of the map that stays";
        EXPECT_TRUE(map.IsLive());
        EXPECT_EQ(GameManger::level, map);
        EXPECT_EQ(MapsInWorld(), 1);
        EXPECT_TRUE(log.Contains(noRow ? "level 1003 has no row" : "no map template at Prefab/Map/map2"));
        // The one load event is that of the first map.
        EXPECT_EQ(LevelLoads().size(), 1u);
        EXPECT_EQ(StartNames().size(), starts) << "no start reported for a level nobody plays";
        EXPECT_FALSE(LevelUI::Inst.IsLive()) << "no HUD for a level that did not load";
    }
}

TEST_F(GameMangerTest, AfterAMissingMapTheWayBackToALevelWithOneStillWorks) {
    std::filesystem::remove(m_assets.Path() / "Prefab/Map/map2.json");
    GameManger::Init();
    Frames(1);
    engine::Ref<engine::GameObject> map1 = GameManger::level;
    GameManger::NextLevel();
    Frames(2);
    EXPECT_FALSE(m_contentErrors.empty());
    ASSERT_EQ(GameManger::level, map1);

    // After the failed step LevelId stands at 1002, so this call wraps to 1001. It builds map1
    // anew instead of keeping the one that stayed, which is why the old reference goes false.
    GameManger::NextLevel();
    Frames(1);
    EXPECT_FALSE(map1);
    ASSERT_TRUE(GameManger::level.IsLive());
    EXPECT_EQ(GameManger::level->Name(), "map1");
    EXPECT_EQ(MapsInWorld(), 1);
}

TEST_F(GameMangerTest, ProgressSavedByAWinIsPlayedAfterARestart) {
    // Shared by both boots, so that the second runtime finds what the first one saved.
    test::TempDir save;
    Boot(save.Path());
    GameManger::Init();
    // The argument is the level that becomes available, not the one just won: 1001 + 1 = 1002,
    // which Init picks up after the restart.
    UserData::FinishLevel(GameManger::LevelId + 1);

    Boot(save.Path());
    GameManger::Init();
    EXPECT_EQ(GameManger::LevelId, 1002);
    ASSERT_TRUE(GameManger::level.IsLive());
    EXPECT_EQ(GameManger::level->Name(), "map2");
}

}  // namespace
