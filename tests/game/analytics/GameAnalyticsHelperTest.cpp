/*
 * Checks the level names and progression reports that the helper sends to the analytics service,
 * reading them back from the outbox. A name is built from the static level id and the saved count
 * of passes through the level table, and is worked out anew for each report. The tests set those
 * two inputs, call the helper's static methods and compare what was recorded.
 */
#include "game/analytics/GameAnalyticsHelper.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/app/GameManger.h"
#include "game/app/UserData.h"
#include "support/RuntimeTest.h"

namespace {

// The two fields of a report that the tests compare; the defaulted equality lets whole vectors be
// matched at once.
struct Progression {
    int status;
    std::string level;
    bool operator==(const Progression&) const = default;
};

class GameAnalyticsHelperTest : public test::RuntimeTest {
protected:
    // Keeps the order of sending and leaves out other lines, such as the service's init.
    std::vector<Progression> Progressions() {
        std::vector<Progression> out;
        for (const auto& line : Rt().GetOutbox().Lines()) {
            if (line.value("service", "") == "analytics" && line.value("kind", "") == "progression") {
                out.push_back({line.value("status", 0), line.value("level", "")});
            }
        }
        return out;
    }
};

TEST_F(GameAnalyticsHelperTest, LevelNameCountsAcrossPassesAndPadsToThreeDigits) {
    // The level table has two rows.
    const struct {
        int levelId, passAllNum;
        const char* name;
    } cases[] = {
        {1001, 0, "level001"},
        {1009, 0, "level009"},
        {1010, 0, "level010"},
        {1099, 0, "level099"},
        {1100, 0, "level100"},
        {1001, 1, "level003"},
        {1002, 20, "level042"},
        {1001, 50, "level101"},
        // A damaged pass count still gives the count it means, not a wrapped one.
        {1001, 1 << 30, "level2147483649"},
    };
    // Each full pass adds the table's two rows: id 1002 after 20 passes is 20 * 2 + 2 = 42, padded
    // to "level042". Three digits are a minimum, not a limit. With 1 << 30 passes the sum is
    // 2147483649, just above the largest 32-bit int, so the arithmetic has to be wider.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both inputs are written for each case, because they persist from one to the next.
        GameManger::LevelId = c.levelId;
        Rt().GetStore().SetInt("PassAllNum", c.passAllNum);
        EXPECT_EQ(GameAnalyticsHelper::GetLeveId(), c.name);
    }
}

TEST_F(GameAnalyticsHelperTest, InitStartsTheServiceAndKeepsItsObjectAcrossScenes) {
    GameAnalyticsHelper::Init();
    ASSERT_FALSE(Rt().GetOutbox().Lines().empty());
    EXPECT_EQ(Rt().GetOutbox().Lines()[0]["service"], "analytics");
    EXPECT_EQ(Rt().GetOutbox().Lines()[0]["kind"], "init");
    EXPECT_TRUE(Rt().Analytics().IsInitialized());

    engine::GameObject* object = World().FindActive("GameAnalyticsHelper");
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object->GetComponent<GameAnalyticsHelper>(), nullptr);
    EXPECT_TRUE(World().IsPersistent(*object));

    // The reference reports whether the object still lives, where the raw pointer would dangle if
    // the scene change destroyed it.
    engine::Ref<engine::GameObject> kept(object);
    World().RequestSceneChange([] {});
    // The change is only requested above; a frame has to run for it to happen.
    Frames(1);
    EXPECT_TRUE(kept.IsLive());
}

TEST_F(GameAnalyticsHelperTest, ReportsCarryTheStatusAndTheCurrentName) {
    GameAnalyticsHelper::Init();
    GameManger::LevelId = 1002;
    GameAnalyticsHelper::LevelStart();
    GameAnalyticsHelper::LevelEnd(false);
    GameAnalyticsHelper::LevelStart();
    GameAnalyticsHelper::LevelEnd(true);
    // Status 1 is a start, 2 an end with true and 3 an end with false. Failing and starting again
    // keeps the same name.
    EXPECT_EQ(Progressions(),
              (std::vector<Progression>{{1, "level002"}, {3, "level002"}, {1, "level002"}, {2, "level002"}}));
    EXPECT_EQ(Rt().Analytics().ReportsBeforeInitialize(), 0);
}

TEST_F(GameAnalyticsHelperTest, NameFollowsTheSavedPassCount) {
    GameManger::LevelId = 1001;
    GameAnalyticsHelper::LevelEnd(false);
    // The level id stays at 1001, but one more pass moves the name on by two rows, from 1 to 3.
    UserData::PassAllNum.AddValue(1);
    GameAnalyticsHelper::LevelStart();
    EXPECT_EQ(Progressions(), (std::vector<Progression>{{3, "level001"}, {1, "level003"}}));
}

}  // namespace
