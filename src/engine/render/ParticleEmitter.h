// A particle emitter as data: when it plays, how many particles it lets out and how long each lives.
// Nothing is simulated beyond that count; a drawing backend gives the particles their looks from the
// fields below.
//
// Playing: Play emits `burst` particles at once, then `rate` a second on game time. A looping emitter
// emits until stopped; a one-shot emitter emits for `duration` seconds and stays playing until its last
// particle dies. Stop ends emission at once (the particles there live out their lifetime unless
// cleared) and the emitter is no longer playing. No more than maxParticles live at a time. Stepped in
// the every-frame hook; with playOnStart the emitter plays each time it is enabled, and disabling it
// stops it and clears its particles. An emitter holds room, from its creation (or its content), for the
// particles its burst and rate keep alive at once (up to maxParticles), and holds more when a setter
// raises one of those.
//
// Content fields: "playOnStart" (true), "loop" (true), "duration" (seconds, 5), "rate" (per second,
// 10), "burst" (0), "lifetime" (seconds, 5), "maxParticles" (1000), "color" (rgba, white), "size"
// (world units, 1), "speed" (world units per second, 5).
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class ParticleEmitter final : public Component {
public:
    ParticleEmitter() = default;

    // --- settings (the content fields) -----------------------------------------------------------
    bool PlayOnStart() const { return m_playOnStart; }
    void SetPlayOnStart(bool play) { m_playOnStart = play; }
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    /// Seconds a one-shot emitter emits for.
    float Duration() const { return m_duration; }
    void SetDuration(float seconds) { m_duration = seconds; }
    /// Particles a second while emitting.
    float Rate() const { return m_rate; }
    void SetRate(float rate);
    /// Particles let out at once by Play.
    int Burst() const { return m_burst; }
    void SetBurst(int burst);
    /// Seconds each particle lives.
    float Lifetime() const { return m_lifetime; }
    void SetLifetime(float seconds);
    int MaxParticles() const { return m_maxParticles; }
    void SetMaxParticles(int count);
    /// rgba, each in 0..1.
    glm::vec4 Color() const { return m_color; }
    void SetColor(glm::vec4 color) { m_color = color; }
    /// World units.
    float Size() const { return m_size; }
    void SetSize(float size) { m_size = size; }
    /// World units per second.
    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }

    // --- playing ---------------------------------------------------------------------------------

    /// Starts playing from the beginning of its duration (a playing emitter restarts).
    void Play();
    /// Stops emitting; with clear, also drops the particles alive now.
    void Stop(bool clear = false);
    /// Drops every live particle.
    void Clear() { m_ages.clear(); }
    /// Lets out count particles now, playing or not (up to maxParticles).
    void Emit(int count);

    bool IsPlaying() const { return m_playing; }
    bool IsEmitting() const { return m_emitting; }
    int ParticleCount() const { return static_cast<int>(m_ages.size()); }
    /// Seconds since the last Play, on game time.
    float PlayTime() const { return m_playTime; }
    /// Seconds each live particle has lived, oldest first.
    const std::vector<float>& Ages() const { return m_ages; }
    /// Every emitter that is active and enabled, in the order they were enabled: what a drawing
    /// backend walks instead of the whole scene.
    static const std::vector<ParticleEmitter*>& Live();

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnUpdate() override;

private:
    /// Reserves the room the header comment promises.
    void HoldRoom();

    bool m_playOnStart = true;
    bool m_loop = true;
    float m_duration = 5.0f;
    float m_rate = 10.0f;
    int m_burst = 0;
    float m_lifetime = 5.0f;
    int m_maxParticles = 1000;
    glm::vec4 m_color{1.0f};
    float m_size = 1.0f;
    float m_speed = 5.0f;

    std::vector<float> m_ages;  // seconds each live particle has lived
    float m_playTime = 0.0f;
    float m_owed = 0.0f;  // fractional particles carried to the next step
    bool m_playing = false;
    bool m_emitting = false;
};

}  // namespace engine
