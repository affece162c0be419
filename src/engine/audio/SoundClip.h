// A sound loaded by resource path: what a source plays. Clips are made and cached by AudioSystem and
// live as long as the runtime, so a `const SoundClip*` may be kept freely; nullptr is "no clip".
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

/// What a backend keeps of a clip to play it (decoded samples, or nothing for the simulated one).
class ClipData {
public:
    virtual ~ClipData() = default;
};

class SoundClip {
public:
    SoundClip(std::string resourcePath, std::filesystem::path file, double seconds,
              std::unique_ptr<ClipData> data = nullptr);
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;

    /// The resource path it was loaded by ("Audio/bg").
    const std::string& Path() const { return m_path; }
    /// The file found for that path.
    const std::filesystem::path& File() const { return m_file; }
    /// Playing length in seconds.
    double Length() const { return m_seconds; }
    /// The backend's own data; only the backend that made the clip reads it.
    ClipData* Data() const { return m_data.get(); }

private:
    std::string m_path;
    std::filesystem::path m_file;
    double m_seconds;
    std::unique_ptr<ClipData> m_data;
};

}  // namespace engine
