// Files the program writes whole (pictures, plots): every step checked, so a full disk or a device
// that refuses the bytes is an error naming the file, not a file reported written.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Writes bytes as the whole of file (replacing it); false with *error set to "cannot write FILE
/// (reason)" when opening, writing or closing fails.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string* error);

/// Writes 8-bit rgba pixels (top row first, stride bytes from one row to the next) as a PNG file
/// through WriteWholeFile.
bool WritePngFile(const std::filesystem::path& file, int width, int height, const void* rgba, int stride,
                  std::string* error);

}  // namespace engine
