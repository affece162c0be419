#include "game/app/GameSetting.h"

#include <charconv>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "game/app/Sql.h"

namespace {

std::string IntText(std::int32_t value) {
    return std::to_string(value);
}

// The shortest text that reads back as the same float.
std::string FloatText(float value) {
    char text[32];
    const auto printed = std::to_chars(text, text + sizeof text, value);
    return std::string(text, printed.ptr);
}

// The number part of a cached text. Surrounding blanks and a leading '+' are accepted: a setting
// made as text by hand ("+3", " 7") still reads as the number it plainly is.
std::string_view NumberPart(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    text = NumberPart(text);
    T value{};
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// A cached text that is not a number can only come from a caller mixing kinds under one name; the
// read goes on with the caller's default rather than stopping the frame.
template <typename T>
T CachedNumber(std::string_view name, const std::string& cached, T defaultValue, std::string_view kind) {
    if (std::optional<T> value = ParseNumber<T>(cached)) return *value;
    engine::Log::Warning("GameSetting: \"" + std::string(name) + "\" holds \"" + cached + "\", not " +
                         std::string(kind) + "; using the default");
    return defaultValue;
}

void Cache(std::string_view name, std::string text) {
    auto it = GameSetting::ConfigList.find(name);
    if (it == GameSetting::ConfigList.end()) {
        GameSetting::ConfigList.emplace(std::string(name), std::move(text));
    } else {
        it->second = std::move(text);
    }
}

}  // namespace

std::string GameSetting::GetConfig(std::string_view name, std::string_view defaultValue) {
    if (auto it = ConfigList.find(name); it != ConfigList.end()) return it->second;
    std::string value = Sql::GetString(name, defaultValue);
    Cache(name, value);
    return value;
}

std::int32_t GameSetting::GetConfig_Int(std::string_view name, std::int32_t defaultValue) {
    if (auto it = ConfigList.find(name); it != ConfigList.end()) {
        return CachedNumber(name, it->second, defaultValue, "an integer");
    }
    const std::int32_t value = Sql::GetInt(name, defaultValue);
    Cache(name, IntText(value));
    return value;
}

float GameSetting::GetConfig_Float(std::string_view name, float defaultValue) {
    if (auto it = ConfigList.find(name); it != ConfigList.end()) {
        return CachedNumber(name, it->second, defaultValue, "a number");
    }
    const float value = Sql::GetFloat(name, defaultValue);
    Cache(name, FloatText(value));
    return value;
}

void GameSetting::SetConfig(std::string_view name, std::string_view value, bool Save) {
    Cache(name, std::string(value));
    if (Save) Sql::SetValue(name, value, true);
}

void GameSetting::SetConfig(std::string_view name, std::int32_t value, bool Save) {
    Cache(name, IntText(value));
    if (Save) Sql::SetValue(name, value, true);
}

void GameSetting::SetConfig(std::string_view name, float value, bool Save) {
    Cache(name, FloatText(value));
    if (Save) Sql::SetValue(name, value, true);
}
