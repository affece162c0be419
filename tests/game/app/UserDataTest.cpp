/*
 * Checks the saved progress: its defaults, the rules by which `FinishLevel` updates it, and its
 * survival across a restart. `FinishLevel` is given the level that comes next, and compares it
 * with both the highest one recorded and `GameManger::MaxLevelId`.
 */
#include "game/app/UserData.h"

#include <gtest/gtest.h>

#include "game/app/GameManger.h"
#include "support/RuntimeTest.h"

namespace {

class UserDataTest : public test::RuntimeTest {};

TEST_F(UserDataTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(UserData::LevelId.GetInt(), 1001);
    EXPECT_EQ(UserData::PassMaxLevelId.GetInt(), 0);
    EXPECT_EQ(UserData::PassAllNum.GetInt(), 0);
    EXPECT_EQ(UserData::diamond.GetInt(), 0);
    EXPECT_EQ(UserData::diamond.GetValue(), "0");
    EXPECT_EQ(UserData::LevelId.value, "LevelId");
    EXPECT_EQ(UserData::PassMaxLevelId.value, "PassMaxLevelId");
    EXPECT_EQ(UserData::PassAllNum.value, "PassAllNum");
    EXPECT_EQ(UserData::diamond.value, "diamond");
}

TEST_F(UserDataTest, FinishLevelRecordsTheNextLevel) {
    // The next level is saved as it is, the highest only ever grows, and the pass count rises by
    // one when the next level lies beyond the last. With 1010 and 2 stored and a last level of
    // 1005, finishing into 1007 saves 1007, keeps 1010 and counts 3; a next level of exactly 1005
    // counts nothing.
    const struct {
        const char* name;
        int passMax, passAll, maxLevelId, level;
        int savedLevel, savedPassMax, savedPassAll;
    } cases[] = {
        {"first win", 0, 0, 1005, 1002, 1002, 1002, 0},
        {"beyond the last level", 0, 0, 1005, 1006, 1006, 1006, 1},
        {"equal to the last level", 0, 0, 1005, 1005, 1005, 1005, 0},
        {"below the highest", 1004, 0, 1005, 1002, 1002, 1004, 0},
        {"below the highest, beyond the last", 1010, 2, 1005, 1007, 1007, 1010, 3},
        {"with the table's last level", 0, 0, 1002, 1003, 1003, 1003, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(DefaultConfig());
        engine::Store& store = Rt().GetStore();
        // Zero stands for a key that was never written, as on a fresh install.
        if (c.passMax) store.SetInt("PassMaxLevelId", c.passMax);
        if (c.passAll) store.SetInt("PassAllNum", c.passAll);
        GameManger::MaxLevelId = c.maxLevelId;

        UserData::FinishLevel(c.level);

        EXPECT_EQ(store.GetInt("LevelId", -1), c.savedLevel);
        EXPECT_EQ(store.GetInt("PassMaxLevelId", -1), c.savedPassMax);
        EXPECT_EQ(UserData::PassAllNum.GetInt(), c.savedPassAll);
        // A count that stays at 0 must not create its key.
        EXPECT_EQ(store.HasKey("PassAllNum"), c.savedPassAll != 0);
        EXPECT_EQ(store.PendingCount(), 0u);
    }
}

TEST_F(UserDataTest, LevelIsPassUpToTheHighestRecorded) {
    UserData::PassMaxLevelId.SetValue(1003);
    EXPECT_TRUE(UserData::LevelIsPass(1003));
    EXPECT_TRUE(UserData::LevelIsPass(1001));
    EXPECT_TRUE(UserData::LevelIsPass(0));
    EXPECT_FALSE(UserData::LevelIsPass(1004));
}

TEST_F(UserDataTest, ValuesOutliveARestart) {
    test::TempDir save;
    engine::RuntimeConfig config = DefaultConfig();
    // Both runs share this folder, so the second restart can only get the values from what the
    // first run saved.
    config.saveDir = save.Path();
    Restart(config);
    GameManger::MaxLevelId = 1002;
    UserData::FinishLevel(1003);
    UserData::diamond.AddValue(12);

    Restart(config);
    EXPECT_EQ(UserData::LevelId.GetInt(), 1003);
    EXPECT_EQ(UserData::PassMaxLevelId.GetInt(), 1003);
    EXPECT_EQ(UserData::PassAllNum.GetInt(), 1);
    EXPECT_EQ(UserData::diamond.GetValue(), "12");
}

}  // namespace
