/*
 * Builds a clip by taking over the path, file and backend data, and raises a negative length to
 * zero.
 */
#include "engine/audio/SoundClip.h"

#include <utility>

namespace engine {

SoundClip::SoundClip(std::string resourcePath, std::filesystem::path file, double seconds,
                     std::unique_ptr<ClipData> data)
    : m_path(std::move(resourcePath)),
      m_file(std::move(file)),
      m_seconds(seconds < 0.0 ? 0.0 : seconds),
      m_data(std::move(data)) {}

}  // namespace engine
