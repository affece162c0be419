/*
 * Checks settings that are held as text in a cache in front of the store. The first read of a key
 * fills the cache, from the store or else from the given default, and later reads in the same run
 * use that text. Setting a value always changes the cache and reaches the store only when saving
 * is asked for. Restarting on the same save folder empties the cache, which is how the tests tell
 * what was really stored.
 */
#include "game/app/GameSetting.h"

#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/app/Sql.h"
#include "support/RuntimeTest.h"

namespace {

class GameSettingTest : public test::RuntimeTest {
protected:
    GameSettingTest() {
        // Kept as a member so that a later restart uses the same save folder.
        m_config = DefaultConfig();
        m_config.saveDir = m_save.Path();
        Restart(m_config);
    }
    void RestartOnTheSameSave() { Restart(m_config); }

    test::TempDir m_save;
    engine::RuntimeConfig m_config;
};

TEST_F(GameSettingTest, FirstReadCachesItsDefaultForTheRun) {
    EXPECT_EQ(GameSetting::GetConfig("GameSetting_voice", "1"), "1");
    // The default given here is ignored, because the first read has already cached "1".
    EXPECT_EQ(GameSetting::GetConfig("GameSetting_voice", "0"), "1");
    EXPECT_EQ(GameSetting::GetConfig_Int("volume", 5), 5);
    EXPECT_EQ(GameSetting::GetConfig_Int("volume", 9), 5);
    EXPECT_EQ(GameSetting::GetConfig_Float("speed", 0.5f), 0.5f);
    EXPECT_EQ(GameSetting::GetConfig_Float("speed", 2.0f), 0.5f);
    // Number reads go through the same text cache, so their defaults are kept as text too.
    EXPECT_EQ(GameSetting::ConfigList.at("volume"), "5");
    EXPECT_EQ(GameSetting::ConfigList.at("speed"), "0.5");
    // Reads never write.
    EXPECT_FALSE(Rt().GetStore().HasKey("GameSetting_voice"));
}

TEST_F(GameSettingTest, CachedValueHidesLaterStoreChanges) {
    Sql::SetValue("GameSetting_music", "1", true);
    EXPECT_EQ(GameSetting::GetConfig("GameSetting_music", "0"), "1");
    // Writes past the cache: the store now holds "0", but this run goes on answering "1".
    Sql::SetValue("GameSetting_music", "0", true);
    EXPECT_EQ(GameSetting::GetConfig("GameSetting_music", "1"), "1");
    RestartOnTheSameSave();
    EXPECT_EQ(GameSetting::GetConfig("GameSetting_music", "1"), "0");
}

TEST_F(GameSettingTest, UnsavedSettingLastsOnlyForTheRun) {
    const struct {
        const char* name;
        const char* stored;  // nullptr: no entry
        const char* afterRestart;
    } cases[] = {
        {"over a stored value", "1", "1"},
        {"without a stored value", nullptr, "default"},
    };
    // One folder per case, or the value saved by the first case would turn up in the second, which
    // needs the key to be absent.
    test::TempDir saves[std::size(cases)];
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        m_config.saveDir = saves[i].Path();
        Restart(m_config);
        if (c.stored) GameSetting::SetConfig("GameSetting_haptic", c.stored, true);
        // Drops the text cached by the saving call, so that the case begins with the store alone.
        RestartOnTheSameSave();

        GameSetting::SetConfig("GameSetting_haptic", "0", false);
        EXPECT_EQ(GameSetting::GetConfig("GameSetting_haptic", "default"), "0");
        // The unsaved "0" is in the cache only; the store keeps its earlier value or stays without
        // an entry.
        EXPECT_EQ(Rt().GetStore().GetString("GameSetting_haptic", "none"), c.stored ? c.stored : "none");

        RestartOnTheSameSave();
        EXPECT_EQ(GameSetting::GetConfig("GameSetting_haptic", "default"), c.afterRestart);
    }
}

TEST_F(GameSettingTest, SavedNumbersAreCachedAsTextAndStoredAsTheirKind) {
    GameSetting::SetConfig("level", 7, true);
    GameSetting::SetConfig("ratio", 0.75f, true);
    EXPECT_EQ(GameSetting::ConfigList.at("level"), "7");
    EXPECT_EQ(GameSetting::ConfigList.at("ratio"), "0.75");
    EXPECT_EQ(Rt().GetStore().KindOf("level"), engine::Store::Kind::Int);
    EXPECT_EQ(Rt().GetStore().KindOf("ratio"), engine::Store::Kind::Float);
    EXPECT_EQ(Rt().GetStore().PendingCount(), 0u);
    EXPECT_EQ(GameSetting::GetConfig_Int("level", 0), 7);
    EXPECT_EQ(GameSetting::GetConfig("level", ""), "7");
    EXPECT_EQ(GameSetting::GetConfig_Float("ratio", 0.0f), 0.75f);

    RestartOnTheSameSave();
    // With the cache empty, the number now comes from the typed entry in the store instead of from
    // cached text.
    EXPECT_EQ(GameSetting::GetConfig_Int("level", 0), 7);
    EXPECT_EQ(GameSetting::GetConfig_Float("ratio", 0.0f), 0.75f);
}

TEST_F(GameSettingTest, NumericReadOfCachedTextThatIsNotANumberGivesTheDefault) {
    // The whole text has to be a number, though blanks around it and one leading sign are
    // accepted. The two reads judge separately: "1.5" is a float but no int, and 99999999999 is
    // too large for an int yet still gives a float.
    const struct {
        const char* text;
        bool isInt;
        bool isFloat;
        int asInt;
        float asFloat;
    } cases[] = {
        {"abc", false, false, 0, 0.0f}, {"", false, false, 0, 0.0f},
        {"1.5", false, true, 0, 1.5f},  {"99999999999", false, true, 0, 99999999999.0f},
        {"12", true, true, 12, 12.0f},  {" -4 ", true, true, -4, -4.0f},
        {"+3", true, true, 3, 3.0f},    {"7x", false, false, 0, 0.0f},
        {"+-3", false, false, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        GameSetting::SetConfig("mixed", c.text, false);
        // Started after the value is set and anew for each case, so it hears only the reads below.
        engine::LogRecorder log;
        // The defaults -100 and -0.5 differ from each parsed value in the table, so a fallback
        // cannot pass for a successful read.
        EXPECT_EQ(GameSetting::GetConfig_Int("mixed", -100), c.isInt ? c.asInt : -100);
        EXPECT_EQ(GameSetting::GetConfig_Float("mixed", -0.5f), c.isFloat ? c.asFloat : -0.5f);
        // One failed read is enough for the message: "1.5" is logged for its int read although its
        // float read succeeds.
        EXPECT_EQ(log.Contains("\"mixed\" holds"), !c.isInt || !c.isFloat);
        // The text itself stays as it was set.
        EXPECT_EQ(GameSetting::GetConfig("mixed", ""), c.text);
    }
}

}  // namespace
