// Reading one content file: its bytes, within limits, and its JSON, within a nesting limit. Content
// is outside input: a file that is not a regular file, too large, too deep or not JSON is an error
// naming what and where, never a hang, a crash or an exception.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// The most bytes a content file may have: many times the largest level.
inline constexpr std::size_t kMaxContentFileBytes = 4u << 20;
/// The deepest nesting of lists and objects a content file may have.
inline constexpr int kMaxContentDepth = 256;

/// The bytes of the regular file at path (links followed); nullopt with *error set to what is wrong
/// ("missing resource (no file ...)", "not a regular file", too large, the system's reason) when it
/// cannot be read. Never waits on a fifo or a device.
std::optional<std::string> ReadContentFile(const std::filesystem::path& path, std::string* error);

/// The JSON value of text; nullopt with *error set to "LINE:COLUMN: what" (not JSON, nested deeper
/// than kMaxContentDepth) or "POINTER: what" (a number no float can hold) otherwise.
std::optional<nlohmann::json> ParseContentJson(std::string_view text, std::string* error);

}  // namespace engine
