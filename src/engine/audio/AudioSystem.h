// The audio layer of one world: the backend, the clip cache, the listener volume, and the frame's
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
// Backend choice: the one the world's AudioSettings name (the runtime's config), the simulated mixer
// when there are none. If SDL_mixer can't open at all, the simulated mixer stands in and says so on
// stderr.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundClip.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"

namespace engine {

class SoundListener;
class SoundSource;

class AudioSystem final : public WorldService, public System {
public:
    /// Opens the backend the world's settings name and registers for the Render phase. Made by
    /// World::Service.
    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The audio system of the live runtime, made on first use (for the game's static classes).
    static AudioSystem& Current();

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

    World& m_world;
    Content& m_content;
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
