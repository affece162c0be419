// The audio layer of one runtime: the backend, the clip cache, the listener volume, and the frame's
// audio update.
//
// Clocks: sound runs on real time. The time scale does not slow it, and delays are real seconds.
// The audio clock stands at the real time of the last audio update; what happens between two updates
// (a play in an every-frame hook, a pause from a button) takes effect as of that time.
//
// The update runs in Phase::Render, after every hook, tween and follower of the frame: delayed starts
// and clip ends are seen there, once a frame, and the distance fades use the objects' final places
// for the frame. So a clip of N frame steps started in frame k (or between frames k-1 and k) sounds
// through frames k to k+N-1 and reads as stopped from the end of frame k+N-1 on.
//
// Backend choice: the simulated mixer unless SetDefaultBackend asked for SDL_mixer before the service
// was made. If SDL_mixer can't open at all, the simulated mixer stands in and says so on stderr.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Runtime.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/World.h"

namespace engine {

class SoundListener;
class SoundSource;

enum class AudioBackendKind { Simulated, SdlMixer };

class AudioSystem final : public RuntimeService, public System {
public:
    /// Opens the default backend and registers for the Render phase. Made by Runtime::Service.
    explicit AudioSystem(Runtime& runtime);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The audio system of the current runtime, made on first use.
    static AudioSystem& Current();

    /// The backend runtimes made from now on use; the command line asks for SDL_mixer in the game.
    static void SetDefaultBackend(AudioBackendKind kind) { s_defaultBackend = kind; }
    static AudioBackendKind DefaultBackend() { return s_defaultBackend; }
    /// Back to the simulated default (the engine-wide reset between tests).
    static void ResetStatics() { s_defaultBackend = AudioBackendKind::Simulated; }

    /// The clip at a resource path ("Audio/bg": Audio/bg.wav, else Audio/bg.ogg), loaded once and kept
    /// for the runtime's life. nullptr when the path is refused, no file exists or it can't be
    /// decoded; that is reported once (through the content error sink) and remembered.
    const SoundClip* LoadClip(std::string_view resourcePath);

    /// The global volume every sound is multiplied by, 0..1 (values outside are clamped).
    float ListenerVolume() const { return m_listenerVolume; }
    void SetListenerVolume(float volume);

    /// The listener spatial sources are heard from: the one enabled earliest among the active ones,
    /// or nullptr.
    SoundListener* ActiveListener() const { return m_listeners.empty() ? nullptr : m_listeners.front(); }

    AudioBackend& Backend() { return *m_backend; }
    /// The real time of the last audio update, in seconds.
    double Clock() const { return m_backend->Clock(); }

    void RunPhase(Phase phase) override;

private:
    friend class SoundSource;
    friend class SoundListener;

    static inline AudioBackendKind s_defaultBackend = AudioBackendKind::Simulated;

    Runtime& m_runtime;
    // Declared before the clips: clips hold backend data and are freed first.
    std::unique_ptr<AudioBackend> m_backend;
    std::unordered_map<std::string, std::unique_ptr<SoundClip>> m_clips;  // nullptr: known to fail
    std::vector<SoundSource*> m_sources;                                  // active and enabled
    std::vector<SoundListener*> m_listeners;                              // in the order enabled
    float m_listenerVolume = 1.0f;

    void AddSource(SoundSource& source);
    void RemoveSource(SoundSource& source);
    void AddListener(SoundListener& listener);
    void RemoveListener(SoundListener& listener);
};

}  // namespace engine
