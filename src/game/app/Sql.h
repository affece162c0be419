// Typed reads and writes of single entries of the save store, each write with the caller's choice of
// flushing it to disk at once. A read of a key without an entry (or with an entry of another kind)
// gives the default. Store write failures are the store's to report; nothing here retries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class Sql {
public:
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static std::string GetString(std::string_view key, std::string_view defaultValue);

    /// Writes an integer entry; with Save the store is flushed before this returns.
    static void SetValue(std::string_view key, std::int32_t value, bool Save);
    /// Writes a float entry; with Save the store is flushed before this returns.
    static void SetValue(std::string_view key, float value, bool Save);
    /// Writes a text entry; with Save the store is flushed before this returns.
    static void SetValue(std::string_view key, std::string_view value, bool Save);
};
