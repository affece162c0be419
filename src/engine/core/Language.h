// The system language, as the platform's language codes 0..42 (42: none could be determined).
#pragma once

#include <string_view>

namespace engine {

inline constexpr int kLanguageChinese = 6;
inline constexpr int kLanguageEnglish = 10;
inline constexpr int kLanguageChineseSimplified = 40;
inline constexpr int kLanguageChineseTraditional = 41;
inline constexpr int kLanguageUnknown = 42;

/// Maps a POSIX locale name ("de_DE.UTF-8", "zh_TW", "pt") to a language code.
int LanguageFromLocale(std::string_view locale);
/// The language of the environment: LC_ALL, then LC_MESSAGES, then LANG.
int SystemLanguage();

}  // namespace engine
