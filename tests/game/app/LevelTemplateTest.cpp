/*
 * Checks tables of fixed rows that are filled on first use and then looked up by keys whose parts
 * are joined with colons. Tem needs the complete key and gives null when there is none, while Lis
 * gives the rows whose leading parts match, in the order they were added. A second table defined
 * here supplies keys of several parts and counts its fills.
 */
#include "game/app/LevelTemplate.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/RuntimeTest.h"

namespace {

// A table with keys of two parts, as the sound table has them.
class PairTable : public TemplateTable<PairTable> {
public:
    PairTable(std::string rowKey, int rowValue) : key(std::move(rowKey)), value(rowValue) {}
    std::string key;
    int value;
    static inline int fills = 0;

private:
    // AddRows is private, and the base class template calls it to fill the table.
    friend class TemplateTable<PairTable>;
    static void AddRows(Rows& rows) {
        ++fills;
        rows.Add({"SFX:win", 1});
        // Begins with the same letters as "SFX:win", as "SFXB:run" does with "SFX". A plain
        // comparison of leading text would wrongly list both.
        rows.Add({"SFX:winner", 2});
        rows.Add({"Common:button", 3});
        rows.Add({"SFX:7", 4});
        rows.Add({"SFXB:run", 5});
    }
};

template <typename Row>
std::vector<std::string> Keys(const std::vector<const Row*>& rows) {
    std::vector<std::string> keys;
    for (const Row* row : rows)
        keys.push_back(row->key);
    return keys;
}

using KeyList = std::vector<std::string>;

class LevelTemplateTest : public test::RuntimeTest {
protected:
    // The rows and the counter are static and outlive each test. Without this reset a later test
    // would find the table already filled, and its count of fills would not start from 0.
    ~LevelTemplateTest() override {
        PairTable::ResetStatics();
        PairTable::fills = 0;
    }
};

TEST_F(LevelTemplateTest, ListsRowsWhosePartsMatchWholeKeyParts) {
    EXPECT_EQ(Keys(LevelTemplate::Lis()), (KeyList{"1001", "1002"}));
    EXPECT_EQ(Keys(LevelTemplate::Lis(1002)), KeyList{"1002"});
    EXPECT_EQ(Keys(LevelTemplate::Lis("1001")), KeyList{"1001"});
    // "10" begins both keys but is not a whole part of either, so nothing matches.
    EXPECT_TRUE(LevelTemplate::Lis("10").empty());
    EXPECT_TRUE(LevelTemplate::Lis(100).empty());
    // The keys here have a single part, so asking for two finds nothing.
    EXPECT_TRUE(LevelTemplate::Lis(1001, 1).empty());
}

TEST_F(LevelTemplateTest, LooksUpTheExactKey) {
    const LevelTemplate* row = LevelTemplate::Tem(1002);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->key, "1002");
    EXPECT_EQ(row->map, 2);
    EXPECT_EQ(LevelTemplate::Tem("1001"), LevelTemplate::Tem(1001));
    EXPECT_EQ(LevelTemplate::Tem(1001)->map, 1);
    EXPECT_EQ(LevelTemplate::Tem(1003), nullptr);
    EXPECT_EQ(LevelTemplate::Tem(""), nullptr);
    EXPECT_EQ(LevelTemplate::Tem(std::vector<std::string>{}), nullptr);
}

TEST_F(LevelTemplateTest, FillsOnceAndKeepsTheSameRows) {
    EXPECT_FALSE(LevelTemplate::msIsInit);
    const auto& first = LevelTemplate::Dic();
    EXPECT_TRUE(LevelTemplate::msIsInit);
    const LevelTemplate* row1001 = first.Find("1001");
    const LevelTemplate* row1002 = first.Find("1002");
    const auto& second = LevelTemplate::Dic();
    // The same object and the same row addresses come back, so a row pointer taken earlier stays
    // usable while the table is filled.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(&second, &LevelTemplate::msData);
    ASSERT_EQ(second.Size(), 2u);
    EXPECT_EQ(second.Find("1001"), row1001);
    EXPECT_EQ(second.Find("1002"), row1002);
    EXPECT_EQ(LevelTemplate::Tem(1001), row1001);
    EXPECT_EQ(LevelTemplate::Lis()[1], row1002);

    std::vector<std::string> walked;
    for (const LevelTemplate& row : second)
        walked.push_back(row.key);
    EXPECT_EQ(walked, (KeyList{"1001", "1002"}));
}

TEST_F(LevelTemplateTest, MultiPartKeysJoinWithColons) {
    // Parts count only as a whole: "SFX" takes "SFX:win" but not "SFXB:run", and "SFX", "win" does
    // not take "SFX:winner". No parts at all list every row, whereas one empty part lists none.
    const struct {
        const char* name;
        KeyList parts;
        KeyList listed;
    } cases[] = {
        {"no parts take every row", {}, {"SFX:win", "SFX:winner", "Common:button", "SFX:7", "SFXB:run"}},
        {"a group", {"SFX"}, {"SFX:win", "SFX:winner", "SFX:7"}},
        {"a group and a name", {"SFX", "win"}, {"SFX:win"}},
        {"a part of a part", {"SF"}, {}},
        {"a part given with its colon", {"SFX:win"}, {"SFX:win"}},
        {"more parts than the key has", {"SFX", "win", "x"}, {}},
        {"an empty part", {""}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Keys(PairTable::Lis(c.parts)), c.listed);
    }
    EXPECT_EQ(PairTable::Tem("SFX", "winner")->value, 2);
    // A number is turned into text before the parts are joined, so this looks up "SFX:7".
    EXPECT_EQ(PairTable::Tem("SFX", 7)->value, 4);
    EXPECT_EQ(PairTable::Tem("SFX:win")->value, 1);
    // Lis finds three rows for this group, but Tem does not accept a partial key.
    EXPECT_EQ(PairTable::Tem("SFX"), nullptr);
    EXPECT_EQ(Keys(PairTable::Lis("SFX", 7)), KeyList{"SFX:7"});
    EXPECT_EQ(PairTable::fills, 1);
}

TEST_F(LevelTemplateTest, TablesAreFilledOnFirstUseWhicheverOperationComesFirst) {
    // The first use here is Tem, while the test above starts with Lis. Either one fills the table,
    // and the calls after it add no second fill.
    EXPECT_EQ(PairTable::Tem("Common", "button")->value, 3);
    EXPECT_EQ(PairTable::Lis().size(), 5u);
    EXPECT_EQ(PairTable::Dic().Size(), 5u);
    EXPECT_EQ(PairTable::fills, 1);
    // Tables of different row types keep their own rows.
    EXPECT_EQ(LevelTemplate::Dic().Size(), 2u);
}

}  // namespace
