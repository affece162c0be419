/*
 * Runs a source's own clip as a small state machine over one backend voice, and its one-shots as a
 * list of extra voices. Enabling fetches the audio system; until then nothing can start. The
 * playing calls act on the backend at once, while Update starts waiting clips that are due,
 * notices ended ones and reapplies Loudness to the voices. Disabling stops everything and gives
 * the voices back.
 */
#include "engine/audio/SoundSource.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundListener.h"
#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Both bounds are tested before the division, so equal distances never divide by zero. With a
// range of 1 to 100, a distance of 25.75 gives 74.25 / 99 = 0.75.
float LinearFade(float distance, float minDistance, float maxDistance) {
    if (distance <= minDistance) return 1.0f;
    if (distance >= maxDistance) return 0.0f;
    return (maxDistance - distance) / (maxDistance - minDistance);
}

}  // namespace

void SoundSource::VisitFields(FieldVisitor& v) {
    v.Field("clip", m_clipPath);
    v.Field("loop", m_loop);
    v.Field("volume", m_volume);
    v.Field("mute", m_muted);
    v.Field("playOnEnable", m_playOnEnable);
    v.Field("spatial", m_spatial);
    v.Field("minDistance", m_minDistance);
    v.Field("maxDistance", m_maxDistance);
}

std::vector<SoundSource*> SoundSource::On(const GameObject& object) {
    std::vector<SoundSource*> out;
    for (const auto& c : object.Components()) {
        if (auto* s = dynamic_cast<SoundSource*>(c.get()); s && !s->IsDestroying()) out.push_back(s);
    }
    return out;
}

void SoundSource::SetClip(const SoundClip* clip) {
    // Setting the same clip again leaves it playing; a different one also cancels a wait or a
    // pause.
    if (clip != m_clip && m_state != SoundState::Stopped) {
        if (m_system) m_system->Backend().Halt(m_voice);
        m_state = SoundState::Stopped;
    }
    m_clip = clip;
    m_clipPath = clip ? clip->Path() : std::string();
}

void SoundSource::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
}

void SoundSource::SetDistanceRange(float minDistance, float maxDistance) {
    m_minDistance = std::max(minDistance, 0.0f);
    m_maxDistance = std::max(maxDistance, m_minDistance);
}

void SoundSource::PlayAfter(float seconds) {
    if (!m_system || !m_clip) return;
    AudioBackend& backend = m_system->Backend();
    if (m_voice == kNoVoice) m_voice = backend.OpenVoice();
    // The one voice is reused for every play, so the old playback is cut here even when the new
    // one has yet to wait.
    backend.Halt(m_voice);
    if (seconds > 0.0f) {
        m_state = SoundState::Waiting;
        m_startAt = backend.Clock() + static_cast<double>(seconds);
    } else {
        StartClip(backend.Clock());
    }
}

void SoundSource::StartClip(double since) {
    m_system->Backend().Start(m_voice, *m_clip, m_loop, since, Loudness());
    m_state = SoundState::Playing;
}

void SoundSource::Pause() {
    if (!m_system) return;
    AudioBackend& backend = m_system->Backend();
    if (m_state == SoundState::Waiting) {
        // Clamped at zero because a negative value marks a pause taken while playing, and an
        // overdue wait must still resume as a wait. A start due at 5.0 and paused at 3.5 stores
        // 1.5; resumed at 9.0, it is due at 10.5.
        m_pausedWait = std::max(m_startAt - backend.Clock(), 0.0);
    } else if (m_state == SoundState::Playing) {
        backend.Pause(m_voice);
        m_pausedWait = -1.0;
    } else {
        return;
    }
    m_state = SoundState::Paused;
}

void SoundSource::Resume() {
    if (!m_system || m_state != SoundState::Paused) return;
    AudioBackend& backend = m_system->Backend();
    if (m_pausedWait >= 0.0) {
        m_state = SoundState::Waiting;
        m_startAt = backend.Clock() + m_pausedWait;
    } else {
        backend.Resume(m_voice);
        m_state = SoundState::Playing;
    }
}

void SoundSource::Stop() {
    m_state = SoundState::Stopped;
    if (!m_system) return;
    AudioBackend& backend = m_system->Backend();
    backend.Halt(m_voice);
    for (const OneShot& shot : m_oneShots)
        backend.CloseVoice(shot.voice);
    m_oneShots.clear();
}

void SoundSource::PlayOverlapping(const SoundClip* clip, float volumeScale) {
    if (!m_system || !clip) return;
    AudioBackend& backend = m_system->Backend();
    const float scale = std::max(volumeScale, 0.0f);
    const VoiceId voice = backend.OpenVoice();
    backend.Start(voice, *clip, false, backend.Clock(), Loudness() * scale);
    // The scale is kept beside the voice so Update can multiply it by the current loudness: 0.5
    // with a scale of 1.5 asks for 0.75.
    m_oneShots.push_back({voice, scale});
}

double SoundSource::PlayPosition() const {
    if (!m_system || m_voice == kNoVoice) return 0.0;
    // A source paused during its wait has not entered the clip, so it reports 0.
    const bool inClip =
        m_state == SoundState::Playing || (m_state == SoundState::Paused && m_pausedWait < 0.0);
    return inClip ? m_system->Backend().Position(m_voice) : 0.0;
}

float SoundSource::AudibleVolume() const {
    if (!m_system || m_state != SoundState::Playing) return 0.0f;
    return m_system->Backend().Gain(m_voice);
}

float SoundSource::Loudness() const {
    if (!m_system || m_muted) return 0.0f;
    // Clamped again because VisitFields binds m_volume directly, past the clamp in SetVolume.
    float gain = std::clamp(m_volume, 0.0f, 1.0f) * m_system->ListenerVolume();
    if (m_spatial) {
        const SoundListener* listener = m_system->ActiveListener();
        if (!listener) return 0.0f;
        const float distance = glm::distance(listener->GetTransform().Position(), GetTransform().Position());
        gain *= LinearFade(distance, m_minDistance, m_maxDistance);
    }
    return gain;
}

void SoundSource::Update() {
    AudioBackend& backend = m_system->Backend();
    // Passes the due time, not the current clock, so a start due at 2.00 but noticed at 2.01 still
    // counts from 2.00.
    if (m_state == SoundState::Waiting && m_startAt <= backend.Clock() + kClockSlack) StartClip(m_startAt);
    // Checked after the start above, so a clip that fails to sound is Stopped within the same
    // update.
    if (m_state == SoundState::Playing && !backend.IsSounding(m_voice)) m_state = SoundState::Stopped;
    const float loudness = Loudness();
    if (m_voice != kNoVoice) backend.SetGain(m_voice, loudness);
    std::erase_if(m_oneShots, [&](const OneShot& shot) {
        if (!backend.IsSounding(shot.voice)) {
            backend.CloseVoice(shot.voice);
            return true;
        }
        backend.SetGain(shot.voice, loudness * shot.scale);
        return false;
    });
}

void SoundSource::OnEnabled() {
    m_system = &GetWorld().Service<AudioSystem>();
    m_system->AddSource(*this);
    // A clip already set is kept, so the path is loaded only when there is none.
    if (!m_clip && !m_clipPath.empty()) m_clip = m_system->LoadClip(m_clipPath);
    if (m_playOnEnable) Play();
}

void SoundSource::OnDisabled() {
    if (!m_system) return;
    // Must come before m_system is cleared, since Stop needs it to close the one-shot voices.
    Stop();
    m_system->Backend().CloseVoice(m_voice);
    m_voice = kNoVoice;
    m_system->RemoveSource(*this);
    m_system = nullptr;
}

}  // namespace engine
