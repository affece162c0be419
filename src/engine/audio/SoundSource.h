// A sound source: a component that plays a clip from its object's place.
//
// A source has its own clip (Play, PlayAfter, Pause, Resume, Stop, IsPlaying speak of it) and any
// number of overlapping one-shots (PlayOverlapping) layered on top:
// - a one-shot plays its clip once, over whatever the source plays, without interrupting it; a later
//   Play, Pause or Resume leaves one-shots alone; Stop cuts them too, and so does disabling the source;
// - one-shots follow the source's volume, mute and distance fade, scaled by their own volume scale.
//
// States of the source's own clip (SoundState):
//   Stopped --Play--> Playing --clip ran out (not looping)--> Stopped
//   Stopped --PlayAfter(t)--> Waiting --t seconds later--> Playing
//   Waiting / Playing --Pause--> Paused --Resume--> the state it was paused in, with the rest of its
//   wait or its place in the clip; Stop returns to Stopped from any state, and Play restarts from any.
// IsPlaying is true while Waiting or Playing: a source asked to play reads as playing at once.
//
// Rules:
// - Only an active, enabled source plays; disabling it (or deactivating its object) stops it.
// - A source without a clip plays nothing; PlayOverlapping with none does nothing.
// - The loop flag is read when the clip starts; volume, mute and the 3D settings apply from the next
//   audio update on, also to what is already playing.
// - Changing the clip stops the source's own clip (the one-shots go on).
// - Spatial sources fade linearly with the distance to the listener: full volume within the minimum
//   distance, silent from the maximum on. Non-spatial sources ignore where they are.
// - Muting keeps the source playing, unheard.
// Delays and times are real seconds on the audio clock (see AudioSystem).
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

enum class SoundState { Stopped, Waiting, Playing, Paused };

class SoundSource final : public Component {
public:
    /// Content fields: "clip" (resource path), "loop", "volume", "mute", "playOnEnable", "spatial",
    /// "minDistance", "maxDistance".
    void VisitFields(FieldVisitor& v) override;

    /// The sound sources of one object (not of its children), in component order.
    static std::vector<SoundSource*> On(const GameObject& object);

    // --- settings ---------------------------------------------------------------------------------
    const SoundClip* Clip() const { return m_clip; }
    /// The clip the source plays; nullptr for none. A different clip stops the source's own clip.
    void SetClip(const SoundClip* clip);
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    /// 0..1; values outside are clamped.
    float Volume() const { return m_volume; }
    void SetVolume(float volume);
    bool Muted() const { return m_muted; }
    void SetMuted(bool muted) { m_muted = muted; }
    /// Whether the source starts its clip each time it becomes active and enabled.
    bool PlayOnEnable() const { return m_playOnEnable; }
    void SetPlayOnEnable(bool play) { m_playOnEnable = play; }
    /// Whether the source fades with distance to the listener (off: heard the same everywhere).
    bool Spatial() const { return m_spatial; }
    void SetSpatial(bool spatial) { m_spatial = spatial; }
    float MinDistance() const { return m_minDistance; }
    float MaxDistance() const { return m_maxDistance; }
    /// The linear fade's range in world units: min is clamped to >= 0 and max to >= min.
    void SetDistanceRange(float minDistance, float maxDistance);

    // --- playing ----------------------------------------------------------------------------------
    /// Plays the clip from its beginning now, replacing what the source's own clip was doing.
    void Play() { PlayAfter(0.0f); }
    /// Plays the clip from its beginning `seconds` from now (<= 0: now).
    void PlayAfter(float seconds);
    /// Freezes a waiting or playing clip; otherwise does nothing.
    void Pause();
    /// Continues a paused clip from where it was paused (or the rest of its wait); otherwise nothing.
    void Resume();
    /// Stops the clip and every one-shot.
    void Stop();
    /// Plays a clip once over whatever the source plays, at the source's volume times volumeScale
    /// (>= 0; the product is clamped to 1).
    void PlayOverlapping(const SoundClip* clip, float volumeScale = 1.0f);

    SoundState State() const { return m_state; }
    /// True while the source's own clip waits to start or plays (one-shots don't count).
    bool IsPlaying() const { return m_state == SoundState::Waiting || m_state == SoundState::Playing; }
    /// Seconds into the clip (within the current turn of a loop); 0 unless playing or paused in it.
    double PlayPosition() const;
    /// The volume the clip is mixed at (0..1), as of the last change or audio update: volume, mute,
    /// distance fade and listener volume together. 0 unless it is playing.
    float AudibleVolume() const;
    /// One-shots still sounding, as of the last audio update.
    int OverlappingCount() const { return static_cast<int>(m_oneShots.size()); }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class AudioSystem;

    struct OneShot {
        VoiceId voice;
        float scale;
    };

    std::string m_clipPath;  // the content field; follows SetClip
    const SoundClip* m_clip = nullptr;
    bool m_loop = false;
    float m_volume = 1.0f;
    bool m_muted = false;
    bool m_playOnEnable = false;
    bool m_spatial = false;
    float m_minDistance = 1.0f;
    float m_maxDistance = 100.0f;

    AudioSystem* m_system = nullptr;  // while active and enabled
    SoundState m_state = SoundState::Stopped;
    VoiceId m_voice = kNoVoice;  // opened at the first play, kept until disabled
    double m_startAt = 0.0;      // clock time a waiting clip starts
    double m_pausedWait = -1.0;  // wait left when paused while waiting; < 0 when paused while playing
    std::vector<OneShot> m_oneShots;

    /// Volume, mute, distance fade and listener volume; 0 without an audio system.
    float Loudness() const;
    void StartClip(double since);
    /// The audio update: starts what is due, notices what ended, applies the volumes.
    void Update();
};

}  // namespace engine
