/*
 * Checks the table of game texts and the lookup in front of it, which accepts a number or a key,
 * fills in placeholders, and falls back to the key itself with a warning. The fixture records the
 * log for the length of each test, so a test can also require that no warning was given. The
 * formatting cases lean on the fallback: a text that is no key comes back formatted.
 */
#include "game/sound/StringsTemplate.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/sound/Common.h"
#include "support/RuntimeTest.h"

namespace {

class StringsTemplateTest : public test::RuntimeTest {
protected:
    // Keeps only the warnings, so info lines from elsewhere do not upset the counts.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines()) {
            if (line.level == engine::LogLevel::Warning) lines.push_back(line.text);
        }
        return lines;
    }
    engine::LogRecorder log;
};

TEST_F(StringsTemplateTest, HoldsTheSixTextsInTableOrder) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"@1001", "TAP TO START"}, {"@1002", "FAILED"}, {"@1003", "REPLAY"},
        {"@1004", "VICTORY"},      {"@1005", "NEXT"},   {"@1006", "LEVEL"}};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const StringsTemplate* row : StringsTemplate::Lis())
        rows.emplace_back(row->key, row->text);
    EXPECT_EQ(rows, expected);
}

TEST_F(StringsTemplateTest, TheIntegerAndTextFormsLookUpTheSameTable) {
    EXPECT_EQ(Common::GetString(1001), "TAP TO START");
    EXPECT_EQ(Common::GetString("@1005"), "NEXT");
    // The number form puts an @ in front of the digits, so 1006 becomes the key @1006.
    EXPECT_EQ(Common::GetString(1006), Common::GetString("@1006"));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(StringsTemplateTest, FormatArguments) {
    struct Case {
        std::string text;
        std::vector<std::string> args;
        std::string expected;
    };
    // The formatting is reached through a key, so run it on texts of the table and on the pieces.
    EXPECT_EQ(Common::GetString("@1006", {"7"}), "LEVEL") << "a text without placeholders stays";
    // Arguments may repeat or come in any order. Doubled braces stand for literal ones: {{0}} {0}
    // with v gives {0} v. A number without an argument, such as {2} with one given, stays as
    // written, and so do a name in braces and a lone brace.
    const std::vector<Case> cases = {
        {"{0} {1}", {"a", "b"}, "a b"}, {"{1}{0}{1}", {"x", "y"}, "yxy"}, {"{{0}} {0}", {"v"}, "{0} v"},
        {"{2}", {"only"}, "{2}"},       {"{x} {", {"a"}, "{x} {"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A key that is no row gives itself back, so the key doubles as the text under test.
        EXPECT_EQ(Common::GetString(c.text, c.args), c.expected);
    }
}

TEST_F(StringsTemplateTest, AKeyOutsideTheTableGivesTheKeyAndAWarning) {
    EXPECT_EQ(StringsTemplate::Tem("1001"), nullptr) << "the digits alone are no key";
    EXPECT_EQ(Common::GetString("1001"), "1001");
    // One warning for two failed lookups: Tem only returns null, and the warning comes from
    // GetString.
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("1001"), std::string::npos);
    // The fallback gives the key that was looked up, with its @, and not the bare number.
    EXPECT_EQ(Common::GetString(999), "@999");
}

TEST_F(StringsTemplateTest, TheTableIsBuiltOnce) {
    const StringsTemplate* first = StringsTemplate::Tem("@1003");
    ASSERT_NE(first, nullptr);
    Common::GetString(1001);
    // The same address after other lookups shows that rows are not built again, so a pointer to a
    // row stays good.
    EXPECT_EQ(StringsTemplate::Tem("@1003"), first);
    EXPECT_EQ(StringsTemplate::Dic().Size(), 6u);
}

}  // namespace
