/*
 * Turns a locale name into a language code by cutting it into language and region, settling
 * Chinese by region and looking up the rest in a table. SystemLanguage picks the environment
 * variable and hands its value to LanguageFromLocale; names that match nothing end as
 * kLanguageUnknown.
 */
#include "engine/core/Language.h"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

namespace engine {

int LanguageFromLocale(std::string_view locale) {
    std::size_t cut = locale.find_first_of(".@");
    std::string_view name = locale.substr(0, cut);
    if (name.empty() || name == "C" || name == "POSIX") return kLanguageUnknown;
    std::size_t sep = name.find_first_of("_-");
    std::string_view lang = name.substr(0, sep);
    // The npos test is needed because npos + 1 wraps to 0, which would make "de" its own region.
    std::string_view region = sep == std::string_view::npos ? std::string_view() : name.substr(sep + 1);

    if (lang == "zh") {
        if (region == "TW" || region == "HK" || region == "MO" || region == "Hant")
            return kLanguageChineseTraditional;
        if (region == "CN" || region == "SG" || region == "Hans") return kLanguageChineseSimplified;
        return kLanguageChinese;
    }
    // ISO 639-1 codes in the order of the platform's list (codes 0..39).
    static constexpr std::array<std::pair<std::string_view, int>, 42> kCodes = {{
        {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"cs", 7},
        {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14},
        {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20},
        {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25}, {"no", 26},
        {"nb", 26}, {"nn", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sh", 31},
        {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38},
    }};
    if (lang == "vi") return 39;
    // These share code 31 with the table's "sh".
    if (lang == "sr" || lang == "hr" || lang == "bs") return 31;
    for (const auto& [code, value] : kCodes) {
        if (code == lang) return value;
    }
    return kLanguageUnknown;
}

int SystemLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        // An empty variable counts as unset, but the first non-empty one decides alone: LC_ALL=C
        // with LANG=de_DE gives kLanguageUnknown.
        if (value && *value) return LanguageFromLocale(value);
    }
    return kLanguageUnknown;
}

}  // namespace engine
