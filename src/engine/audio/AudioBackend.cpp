/*
 * Keeps the books for the voices and passes changes on to the device hooks. A voice id is an index
 * into m_voices, and Find turns an id out of range or closed into nullptr, which the public calls
 * treat as nothing to do. Positions are worked out from the audio clock alone, while whether a
 * voice still sounds is asked of the device.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioBackend::SetClock(double clock) {
    m_clock = std::max(m_clock, clock);
}

AudioBackend::Voice* AudioBackend::Find(VoiceId id) {
    if (id < 0 || static_cast<std::size_t>(id) >= m_voices.size()) return nullptr;
    Voice& v = m_voices[static_cast<std::size_t>(id)];
    return v.open ? &v : nullptr;
}

const AudioBackend::Voice* AudioBackend::Find(VoiceId id) const {
    return const_cast<AudioBackend*>(this)->Find(id);
}

VoiceId AudioBackend::OpenVoice() {
    // The lowest closed slot is reused first; the vector and the device's room grow only when none
    // is left.
    auto it = std::find_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return !v.open; });
    if (it == m_voices.end()) {
        m_voices.emplace_back();
        DeviceReserve(static_cast<int>(m_voices.size()));
        it = m_voices.end() - 1;
    }
    *it = Voice{};
    it->open = true;
    return static_cast<VoiceId>(it - m_voices.begin());
}

void AudioBackend::CloseVoice(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        if (v->clip) DeviceHalt(voice);
        *v = Voice{};
    }
}

void AudioBackend::Start(VoiceId voice, const SoundClip& clip, bool loop, double since, float gain) {
    Voice* v = Find(voice);
    if (!v) return;
    v->clip = &clip;
    v->loop = loop;
    v->running = true;
    v->played = 0.0;
    // A start time ahead of the clock would make the played time negative.
    v->since = std::min(since, m_clock);
    v->gain = std::clamp(gain, 0.0f, 1.0f);
    DeviceStart(voice, clip, loop, v->gain);
    // The device has just started its channel, so a suspended backend must hold it at once.
    if (m_suspended) DevicePause(voice);
}

void AudioBackend::Pause(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || !v->clip || !v->running) return;
    // Must come before running is cleared, since Played counts the current stretch only while
    // running: started at 2.0 and paused at 3.5, the voice keeps 1.5.
    v->played = Played(*v);
    v->running = false;
    DevicePause(voice);
}

void AudioBackend::Resume(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || !v->clip || v->running) return;
    v->since = m_clock;
    v->running = true;
    // During a suspension only the books change; SetSuspended(false) later resumes the device for
    // voices marked running.
    if (!m_suspended) DeviceResume(voice);
}

void AudioBackend::Halt(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || !v->clip) return;
    DeviceHalt(voice);
    v->clip = nullptr;
    v->running = false;
}

void AudioBackend::SetGain(VoiceId voice, float gain) {
    Voice* v = Find(voice);
    if (!v) return;
    gain = std::clamp(gain, 0.0f, 1.0f);
    if (gain == v->gain) return;
    v->gain = gain;
    if (v->clip) DeviceGain(voice, gain);
}

bool AudioBackend::IsSounding(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->clip && DeviceSounding(voice);
}

double AudioBackend::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v || !v->clip) return 0.0;
    const double length = v->clip->Length();
    const double played = Played(*v);
    if (length <= 0.0) return 0.0;
    // With a clip of 3 s and 7.5 s played, a loop stands at 1.5 and a single play at 3.
    return v->loop ? std::fmod(played, length) : std::min(played, length);
}

float AudioBackend::Gain(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->gain : 0.0f;
}

bool AudioBackend::IsPaused(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->clip && !v->running;
}

void AudioBackend::SetSuspended(bool suspended) {
    if (suspended == m_suspended) return;
    m_suspended = suspended;
    for (std::size_t i = 0; i < m_voices.size(); ++i) {
        const Voice& v = m_voices[i];
        // Voices the game paused are skipped both ways, so coming back does not set them going.
        if (!v.open || !v.clip || !v.running) continue;
        const auto id = static_cast<VoiceId>(i);
        if (suspended) {
            DevicePause(id);
        } else {
            DeviceResume(id);
        }
    }
}

int AudioBackend::OpenVoiceCount() const {
    return static_cast<int>(
        std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.open; }));
}

}  // namespace engine
