// What plays the sound: a mixer of voices, each voice playing one clip at a time. Two backends sit
// behind this one interface: SDL_mixer for the game and a simulated mixer for tests and headless runs.
//
// The base class keeps what both share: the voices, which clip each plays, and where each stands in
// its clip, reckoned from the audio clock (AudioSystem moves it once a frame). A backend adds only
// the device: loading clips, and starting, pausing and stopping its own channel for a voice.
//
// Times are real seconds on the audio clock. A voice started at a clock time before the current one
// (a delayed start noticed at the frame after it was due) counts its position from that time.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace engine {

/// A voice of a backend: a small integer, reused once closed.
using VoiceId = int;
inline constexpr VoiceId kNoVoice = -1;

/// Clock times are sums of frame steps; this much slack absorbs their rounding (far below one step of
/// 1/60 s), so that a clip or a delay of exactly N steps ends at the Nth step, not one later.
inline constexpr double kClockSlack = 1e-6;

enum class AudioBackendKind { Simulated, SdlMixer };

/// How a runtime's sound is played, chosen by whoever builds the runtime (the command line asks for
/// SDL_mixer in the game) and read by the audio system when it is made.
struct AudioSettings {
    AudioBackendKind backend = AudioBackendKind::Simulated;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    /// "simulated" or "sdl_mixer".
    virtual std::string_view Name() const = 0;
    /// Loads a sound file; nullptr, with *error saying why, when it can't be read or decoded.
    virtual std::unique_ptr<SoundClip> LoadClip(std::string resourcePath, const std::filesystem::path& file,
                                                std::string* error) = 0;

    /// Moves the audio clock (real seconds; never backwards).
    void SetClock(double clock);
    double Clock() const { return m_clock; }

    /// A silent voice; the device makes room for it.
    VoiceId OpenVoice();
    /// Stops the voice and frees it for reuse. Unknown ids are ignored, here and below.
    void CloseVoice(VoiceId voice);
    /// Plays clip on the voice from its beginning as of clock time `since` (<= Clock()), at `gain`
    /// (0..1), replacing what it played. A looping voice plays until halted.
    void Start(VoiceId voice, const SoundClip& clip, bool loop, double since, float gain);
    /// Freezes the voice where it is; Resume continues from there.
    void Pause(VoiceId voice);
    void Resume(VoiceId voice);
    /// Stops the voice; it stays open, silent.
    void Halt(VoiceId voice);
    void SetGain(VoiceId voice, float gain);
    /// True from Start until the clip ran out or the voice was halted; a paused voice still counts.
    bool IsSounding(VoiceId voice) const;
    /// Seconds into the clip (within one turn of a looping clip); 0 for a silent voice.
    double Position(VoiceId voice) const;
    float Gain(VoiceId voice) const;
    bool IsPaused(VoiceId voice) const;
    /// Voices open now (tests check that one-shots give theirs back).
    int OpenVoiceCount() const;

    /// While the application is away and its frames stand still (see WindowLoop), the device holds
    /// every voice where it is, and those the game had playing go on when it is back; the game's own
    /// pauses are kept either way, and what it reads (sounding, positions on the audio clock) is as
    /// if nothing happened.
    void SetSuspended(bool suspended);
    bool Suspended() const { return m_suspended; }

protected:
    AudioBackend() = default;

    struct Voice {
        bool open = false;
        const SoundClip* clip = nullptr;  // none while silent
        bool loop = false;
        bool running = false;  // false while paused
        double played = 0.0;   // seconds played before `since`
        double since = 0.0;    // clock time of the last start or resume
        float gain = 1.0f;
    };

    /// Seconds the voice has played on the clock so far, loops included.
    double Played(const Voice& v) const { return v.played + (v.running ? m_clock - v.since : 0.0); }
    const Voice& VoiceAt(VoiceId id) const { return m_voices[static_cast<std::size_t>(id)]; }

    // The device's part. Each hook is called after the bookkeeping above changed.
    /// Room for voices 0..count-1.
    virtual void DeviceReserve(int count) = 0;
    virtual void DeviceStart(VoiceId voice, const SoundClip& clip, bool loop, float gain) = 0;
    virtual void DevicePause(VoiceId voice) = 0;
    virtual void DeviceResume(VoiceId voice) = 0;
    virtual void DeviceHalt(VoiceId voice) = 0;
    virtual void DeviceGain(VoiceId voice, float gain) = 0;
    /// Whether the device still plays the voice's clip (asked only for voices that have one).
    virtual bool DeviceSounding(VoiceId voice) const = 0;

private:
    std::vector<Voice> m_voices;
    double m_clock = 0.0;
    bool m_suspended = false;

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
};

/// The mixer tests use: no device and no decoding; clips are measured from their file headers, and a
/// voice sounds for exactly its clip's length on the audio clock.
std::unique_ptr<AudioBackend> MakeSimulatedAudio();

/// Opens SDL_mixer on the default sound device, falling back to SDL's silent "dummy" driver (and
/// saying so once on stderr) when there is none. nullptr, with *error, when neither opens.
std::unique_ptr<AudioBackend> OpenSdlMixerAudio(std::string* error);

}  // namespace engine
