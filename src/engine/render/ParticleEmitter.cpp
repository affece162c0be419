#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Fields.h"
#include "engine/core/World.h"

namespace engine {
namespace {

std::vector<ParticleEmitter*>& LiveEmitters() {
    static std::vector<ParticleEmitter*> emitters;
    return emitters;
}

}  // namespace

const std::vector<ParticleEmitter*>& ParticleEmitter::Live() {
    return LiveEmitters();
}

void ParticleEmitter::Play() {
    m_playing = true;
    m_emitting = true;
    m_playTime = 0.0f;
    m_owed = 0.0f;
    Emit(burst);
}

void ParticleEmitter::Stop(bool clear) {
    m_playing = false;
    m_emitting = false;
    if (clear) Clear();
}

void ParticleEmitter::Emit(int count) {
    int room = std::max(0, maxParticles - ParticleCount());
    count = std::min(count, room);
    for (int i = 0; i < count; ++i)
        m_ages.push_back(0.0f);
}

void ParticleEmitter::VisitFields(FieldVisitor& v) {
    v.Field("playOnStart", playOnStart);
    v.Field("loop", loop);
    v.Field("duration", duration);
    v.Field("rate", rate);
    v.Field("burst", burst);
    v.Field("lifetime", lifetime);
    v.Field("maxParticles", maxParticles);
    v.Field("color", color);
    v.Field("size", size);
    v.Field("speed", speed);
}

void ParticleEmitter::OnEnabled() {
    LiveEmitters().push_back(this);
    if (playOnStart) Play();
}

void ParticleEmitter::OnDisabled() {
    Stop(true);
    std::erase(LiveEmitters(), this);
}

void ParticleEmitter::OnUpdate() {
    const float dt = GetWorld().GetTime().deltaTime;
    for (float& age : m_ages)
        age += dt;
    std::erase_if(m_ages, [this](float age) { return age >= lifetime; });
    if (m_emitting) {
        // A one-shot emitter emits only for the part of this step that is still within its duration.
        float emitFor = dt;
        if (!loop) emitFor = std::clamp(duration - m_playTime, 0.0f, dt);
        m_playTime += dt;
        m_owed += std::max(0.0f, rate) * emitFor;
        float whole = std::floor(m_owed);
        m_owed -= whole;
        Emit(static_cast<int>(whole));
        if (!loop && m_playTime >= duration) m_emitting = false;
    } else if (m_playing) {
        m_playTime += dt;
    }
    if (m_playing && !m_emitting && m_ages.empty()) m_playing = false;
}

}  // namespace engine
