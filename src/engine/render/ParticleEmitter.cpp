/*
 * Tracks particles purely as a list of ages, stepped on game time. Enabling an emitter puts it on
 * a shared live list and may start it; each update then ages the particles, removes the expired
 * ones and emits new ones. Play, the update and outside callers all add particles through Emit,
 * which enforces the cap. Setters that affect the count, and content loading, reserve storage
 * ahead through HoldRoom.
 */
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

void ParticleEmitter::SetRate(float rate) {
    m_rate = rate;
    HoldRoom();
}

void ParticleEmitter::SetBurst(int burst) {
    m_burst = burst;
    HoldRoom();
}

void ParticleEmitter::SetLifetime(float seconds) {
    m_lifetime = seconds;
    HoldRoom();
}

void ParticleEmitter::SetMaxParticles(int count) {
    m_maxParticles = count;
    HoldRoom();
}

// Particles from an earlier run stay alive and count towards the cap, so a restart may let out
// less than the full burst.
void ParticleEmitter::Play() {
    m_playing = true;
    m_emitting = true;
    m_playTime = 0.0f;
    m_owed = 0.0f;
    Emit(m_burst);
}

void ParticleEmitter::Stop(bool clear) {
    m_playing = false;
    m_emitting = false;
    if (clear) Clear();
}

void ParticleEmitter::Emit(int count) {
    // Room is zero, not negative, when the cap was lowered below the live count; a negative count
    // emits nothing.
    int room = std::max(0, m_maxParticles - ParticleCount());
    count = std::min(count, room);
    for (int i = 0; i < count; ++i)
        m_ages.push_back(0.0f);
}

void ParticleEmitter::VisitFields(FieldVisitor& v) {
    v.Field("playOnStart", m_playOnStart);
    v.Field("loop", m_loop);
    v.Field("duration", m_duration);
    v.Field("rate", m_rate);
    v.Field("burst", m_burst);
    v.Field("lifetime", m_lifetime);
    v.Field("maxParticles", m_maxParticles);
    v.Field("color", m_color);
    v.Field("size", m_size);
    v.Field("speed", m_speed);
    HoldRoom();
}

void ParticleEmitter::OnCreated() {
    HoldRoom();
}

void ParticleEmitter::HoldRoom() {
    // A burst and what the rate lets out over a lifetime, with a step's particles to spare.
    const double perSecond = std::max(0.0, static_cast<double>(m_rate));
    // With rate 10, lifetime 5, no burst and a step of at most 0.1 s, this is 0 + 50 + 1 + 1 = 52.
    const double alive = std::max(0, m_burst) +
                         std::ceil(perSecond * std::max(0.0, static_cast<double>(m_lifetime))) +
                         std::ceil(perSecond * kFixedStep) + 1.0;
    m_ages.reserve(
        static_cast<std::size_t>(std::min(alive, static_cast<double>(std::max(0, m_maxParticles)))));
}

void ParticleEmitter::OnEnabled() {
    LiveEmitters().push_back(this);
    if (m_playOnStart) Play();
}

void ParticleEmitter::OnDisabled() {
    Stop(true);
    std::erase(LiveEmitters(), this);
}

void ParticleEmitter::OnUpdate() {
    const float dt = GetWorld().GetTime().deltaTime;
    // Ageing and removal come before emission, so new particles start at age 0 and expired ones
    // free their room under the cap first.
    for (float& age : m_ages)
        age += dt;
    std::erase_if(m_ages, [this](float age) { return age >= m_lifetime; });
    if (m_emitting) {
        // A one-shot emitter emits only for the part of this step that is still within its duration.
        float emitFor = dt;
        if (!m_loop) emitFor = std::clamp(m_duration - m_playTime, 0.0f, dt);
        m_playTime += dt;
        // At rate 10 and a step of 0.25 s, 2.5 are owed: 2 go out and 0.5 carries over, making 3
        // next step. Particles refused by the cap are not owed again.
        m_owed += std::max(0.0f, m_rate) * emitFor;
        float whole = std::floor(m_owed);
        m_owed -= whole;
        Emit(static_cast<int>(whole));
        if (!m_loop && m_playTime >= m_duration) m_emitting = false;
    } else if (m_playing) {
        m_playTime += dt;
    }
    if (m_playing && !m_emitting && m_ages.empty()) m_playing = false;
}

}  // namespace engine
