/*
 * Checks with one table that locale names turn into the expected integer language codes.
 */
#include <gtest/gtest.h>

#include "engine/core/Language.h"

namespace {

TEST(Language, LocaleNamesMapToThePlatformsLanguageCodes) {
    struct Case {
        const char* locale;
        int code;
    };
    // An encoding or modifier suffix leaves the code unchanged, while the region tells zh_CN from
    // zh_TW; unknown and empty names share 42.
    const Case cases[] = {
        {"zh_CN", 40},       {"zh_TW", 41},       {"zh_HK", 41}, {"zh", 6},
        {"zh_CN.UTF-8", 40}, {"en_US.UTF-8", 10}, {"en", 10},    {"ja_JP", 22},
        {"de", 15},          {"de_DE@euro", 15},  {"pt_BR", 28}, {"fr-CA", 14},
        {"C", 42},           {"C.UTF-8", 42},     {"POSIX", 42}, {"", 42},
        {"xx_YY", 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::LanguageFromLocale(c.locale), c.code) << '"' << c.locale << '"';
}

}  // namespace
