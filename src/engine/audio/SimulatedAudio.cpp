// The simulated mixer: voices are pure bookkeeping on the audio clock, so a clip sounds for exactly
// its length, frame by frame, the same on every machine.
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipFile.h"

namespace engine {

namespace {

class SimulatedAudio final : public AudioBackend {
public:
    std::string_view Name() const override { return "simulated"; }

    std::unique_ptr<SoundClip> LoadClip(std::string resourcePath, const std::filesystem::path& file,
                                        std::string* error) override {
        std::optional<ClipFileInfo> info = ReadClipFileInfo(file, error);
        if (!info) return nullptr;
        return std::make_unique<SoundClip>(std::move(resourcePath), file, info->seconds);
    }

protected:
    void DeviceReserve(int) override {}
    void DeviceStart(VoiceId, const SoundClip&, bool, float) override {}
    void DevicePause(VoiceId) override {}
    void DeviceResume(VoiceId) override {}
    void DeviceHalt(VoiceId) override {}
    void DeviceGain(VoiceId, float) override {}

    bool DeviceSounding(VoiceId voice) const override {
        const Voice& v = VoiceAt(voice);
        const double length = v.clip->Length();
        if (v.loop) return length > 0.0;
        return Played(v) < length - kClockSlack;
    }
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSimulatedAudio() {
    return std::make_unique<SimulatedAudio>();
}

}  // namespace engine
