/*
 * Pins the sound table row by row, since game code finds sounds by these keys and plays the files
 * they name. One test walks the whole table and compares keys, file names and settings; the other
 * tests lookup by key and by group. A change to the table has to be repeated in the expected list
 * here.
 */
#include "game/sound/SoundTemplate.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/RuntimeTest.h"

namespace {

class SoundTemplateTest : public test::RuntimeTest {};

TEST_F(SoundTemplateTest, HoldsTheTwentyTwoRowsInOrder) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Common:button", "button"},
        {"Common:close", "close"},
        {"BGM:bg", "bg"},
        {"SFX:run", "run"},
        {"SFX:badend", "badend"},
        {"SFX:goodend", "goodend"},
        {"SFX:dajia", "dajia"},
        {"SFX:huanzhuang", "huanzhuang"},
        {"SFX:yun", "yun"},
        {"SFX:start", "start"},
        {"SFX:stop", "click"},
        {"SFX:win", "win"},
        {"SFX:1001gou", "1001gou"},
        {"SFX:1001chi", "1001chi"},
        {"SFX:1001koushao", "1001koushao"},
        {"SFX:1001qiaomen", "1001qiaomen"},
        {"SFX:1001suo", "1001suo"},
        {"SFX:1002yinyue_qing", "1002yinyue_qing"},
        {"SFX:1002yinyue_luan", "1002yinyue_luan"},
        {"SFX:1003huo", "1003huo"},
        {"SFX:1003tizi", "1003tizi"},
        {"SFX:1003zhaoxiang", "1003zhaoxiang"},
    };
    std::vector<std::pair<std::string, std::string>> rows;
    for (const SoundTemplate& row : SoundTemplate::Dic()) {
        rows.emplace_back(row.key, row.Name);
        // Names the row in any failure of the checks below.
        SCOPED_TRACE(row.key);
        EXPECT_EQ(row.MutexSoundID, "");
        EXPECT_EQ(row.MutexAndStopSoundID, "");
        EXPECT_EQ(row.MutexGapTime, 0.0f);
        EXPECT_EQ(row.Delay, 0.0f);
        EXPECT_EQ(row.Volume, 1.0f);
        // The background music is the one row that loops.
        EXPECT_EQ(row.IsLoop, row.key == "BGM:bg");
    }
    // Comparing whole lists catches a missing, extra or moved row as well as a changed one.
    EXPECT_EQ(rows, expected);
}

TEST_F(SoundTemplateTest, LooksUpByKeyAndListsByGroup) {
    ASSERT_NE(SoundTemplate::Tem("SFX", "stop"), nullptr);
    EXPECT_EQ(SoundTemplate::Tem("SFX:stop")->Name, "click");
    // The key is SFX:stop and its file is click. Lookup goes by key, so the file name finds
    // nothing.
    EXPECT_EQ(SoundTemplate::Tem("SFX:click"), nullptr);
    // 19, 2 and the single BGM row add up to the 22 of the table.
    EXPECT_EQ(SoundTemplate::Lis("SFX").size(), 19u);
    EXPECT_EQ(SoundTemplate::Lis("Common").size(), 2u);
    EXPECT_EQ(SoundTemplate::Lis("BGM").front()->key, "BGM:bg");
}

}  // namespace
