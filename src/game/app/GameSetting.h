// Named settings kept as text in a cache that fills from the save store on first read. Reads after
// the first are served from the cache (button sounds and music decisions read on every use), so a
// change that reaches the store by another path is not seen until the next run.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class GameSetting {
public:
    /// The cached text of name; on first read the store's text entry, or defaultValue, which is then
    /// cached for the rest of the run.
    static std::string GetConfig(std::string_view name, std::string_view defaultValue);
    /// The cached value of name as an integer; on first read the store's integer entry or
    /// defaultValue. Cached text that is not an integer (name set as text earlier) gives defaultValue
    /// and a warning.
    static std::int32_t GetConfig_Int(std::string_view name, std::int32_t defaultValue);
    /// As GetConfig_Int, for floats.
    static float GetConfig_Float(std::string_view name, float defaultValue);

    /// Caches the value; only with Save is it written to the store (as a text entry) and flushed.
    static void SetConfig(std::string_view name, std::string_view value, bool Save);
    /// Caches the value as decimal text; only with Save is an integer entry written and flushed.
    static void SetConfig(std::string_view name, std::int32_t value, bool Save);
    /// Caches the value as decimal text; only with Save is a float entry written and flushed.
    static void SetConfig(std::string_view name, float value, bool Save);

    static void ResetStatics() { ConfigList.clear(); }

    /// Setting name to value text. Entries are added or replaced, never removed.
    static inline std::map<std::string, std::string, std::less<>> ConfigList;
};
