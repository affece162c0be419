// The length of a sound file read from its headers alone, without decoding a sample: WAV (the RIFF
// "fmt " and "data" chunks) and Ogg (Vorbis or Opus, from the granule position of the stream's last
// page). The simulated backend measures clips this way, so tests need no sound library and no device.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct ClipFileInfo {
    enum class Format { Wav, Ogg };
    Format format = Format::Wav;
    double seconds = 0.0;  ///< playing length
    int sampleRate = 0;    ///< sample frames per second as stored (48000 for Opus)
    int channels = 0;
};

/// Reads the format and length of a WAV or Ogg file, told apart by their first bytes (not the file's
/// name). nullopt, with *error saying what is wrong, when the file can't be read or its headers are
/// missing, cut short or of an encoding whose length can't be known without decoding.
std::optional<ClipFileInfo> ReadClipFileInfo(const std::filesystem::path& file, std::string* error);

}  // namespace engine
