// The game's one non-positional sound player: a looping background source for music, a small
// self-managing set of effect sources, the scene's audio listener and three persisted mute flags.
//
// Everything is reached through static operations that forward to the one live player; without one
// they do nothing (plays give -1, queries false). The application object adds the player at
// start-up and keeps it for the whole run.
//
// Effect sources. Each effect play gets an id (1025, 1026, ... never reused in a run) and a record in
// the player's map. A record goes: playing (its source plays, or it started less than
// EFFECT_MIN_PLAY_TIME ago) -> paused (IsPause) -> finished (source silent, record still kept) ->
// gone. The next play takes the first finished record it finds and files it under the new id; only
// when there is none is a source added, and the first EFFECT_SOURCE_POOL_SIZE sources made are kept
// for the run (IsInPool). A stop sends a pooled record to finished and any other straight to gone.
// Once a second a sweep removes finished records that are not pooled, so bursts of overlapping
// effects leave nothing behind; it does nothing while at most two records exist.
//
// Times are real seconds (unscaled): the sound runs on real time and so does the sweep.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/sound/PlayingEffectInfo.h"

class QBSound2D final : public engine::Component {
public:
    /// Handlers of a change of the global mute, called in the order they were added.
    class OnMuteDelegate {
    public:
        using Handler = std::function<void(bool isMute)>;
        /// Adds a handler; the result removes it again.
        int Add(Handler handler);
        /// Removes the handler Add gave this number; unknown numbers are ignored.
        void Remove(int handle);
        /// Calls every handler. A handler may add or remove handlers: the change counts from the
        /// next call on.
        void operator()(bool isMute) const;
        bool Empty() const { return m_handlers.empty(); }
        void Clear() { m_handlers.clear(); }

    private:
        std::vector<std::pair<int, Handler>> m_handlers;
        int m_next = 1;
    };

    /// A sound name N is loaded from the resource path audioClipPathPrefix + N.
    static inline const std::string audioClipPathPrefix = "Audio/";
    /// Sources kept for reuse for the rest of the run.
    static constexpr int EFFECT_SOURCE_POOL_SIZE = 2;
    /// Seconds after its start during which an effect source is never reused or swept, whatever it
    /// reports (a delayed or just-started source may not read as playing yet).
    static constexpr float EFFECT_MIN_PLAY_TIME = 0.1f;

    /// Called with the new value each time Mute is set.
    static OnMuteDelegate OnMuteCallback;

    // --- background music -------------------------------------------------------------------------
    /// Plays "Audio/" + name on the looping background source at volume (0..1). The name last
    /// started keeps playing (or stays paused) when asked again; a missing file keeps the current
    /// music and logs "QBSound2D: not found audio clip " + name.
    static void PlayBackgroundMusic(std::string_view name, float volume);
    /// Plays a loaded clip on the background source at volume, whatever was playing.
    static void PlayBackgroundMusic(const engine::SoundClip* clip, float volume);
    /// Pauses the background music where it is.
    static void PauseBackgroundMusic();
    /// Continues paused background music from where it was paused; music that plays goes on.
    static void ResumeBackgroundMusic();

    // --- effects ----------------------------------------------------------------------------------
    /// Plays "Audio/" + name as an effect after delay seconds; its id, or -1 when the file is
    /// missing, there is no player or effects are muted.
    static std::int32_t PlayEffect(std::string_view name, bool loop, float volume, float delay);
    /// As above with a loaded clip (nullptr gives -1).
    static std::int32_t PlayEffect(const engine::SoundClip* clip, bool loop, float volume, float delay);
    /// Plays "Audio/" + name once over the music at volume scale, with no id: it can't be stopped
    /// alone and follows the background source's mute.
    static void PlayEffectOneShot(std::string_view name, float volume);
    static void PlayEffectOneShot(const engine::SoundClip* clip, float volume);
    /// Stops every effect (one-shots aside).
    static void StopAllEffect();
    /// Stops every effect but the one with this id.
    static void StopAllEffectExcept(std::int32_t id);
    /// Stops one effect; negative and unknown ids are ignored.
    static void StopEffect(std::int32_t id);
    /// Whether the effect's source plays (a paused or finished effect does not).
    static bool IsPlaying(std::int32_t id);
    static void PauseEffect(std::int32_t id);
    /// Continues a paused effect; a finished one plays again from its start.
    static void ResumeEffect(std::int32_t id);
    /// The record filed under id, or nullptr; valid until the next play, stop or sweep.
    static PlayingEffectInfo* FindEffect(std::int32_t id);

    // --- mute flags (integers in the store, 1 = muted) ----------------------------------------------
    /// "isSound2DMute", read from the store each time: the global listener volume is 0 while set.
    static bool Mute();
    /// Saves the flag, sets the listener volume to 0 (muted) or 1, then calls OnMuteCallback.
    static void Mute(bool mute);
    /// "isSound2DMuteSoundEffect", read once then cached: new effects and one-shots are refused
    /// while set; effects already playing go on.
    static bool MuteSoundEffect();
    static void MuteSoundEffect(bool mute);
    /// "isSound2DMuteBackground", read once then cached: the background source's mute.
    static bool MuteBackground();
    static void MuteBackground(bool mute);

    // --- listener ---------------------------------------------------------------------------------
    /// Adds a listener to the player's object if it has none.
    static void CreateAudioListener();
    /// Destroys the player's listener, if any.
    static void RemoveAudioListener();

    /// The live player, or nullptr.
    static QBSound2D* Instance() { return s_instance.Get(); }
    /// The looping music source, or nullptr before set-up (and on an inert second player).
    engine::SoundSource* BackgroundSource() const { return m_bgAudioSource.Get(); }
    engine::SoundListener* Listener() const { return m_audioListener.Get(); }
    /// How many effect records the player keeps now.
    std::size_t EffectCount() const { return m_allEffectDict.size(); }

    static void ResetStatics();

protected:
    void OnCreated() override;
    void OnFirstFrame() override;

private:
    static inline engine::Ref<QBSound2D> s_instance;
    static inline std::string s_lastPlayingBgMusicName;
    static inline bool muteSoundEffectGetted = false;
    static inline bool muteSoundEffect = false;
    static inline bool muteBackgroundGetted = false;
    static inline bool muteBackground = false;

    engine::Ref<engine::SoundListener> m_audioListener;
    engine::Ref<engine::SoundSource> m_bgAudioSource;
    std::int32_t m_lastEffectId = 1024;
    std::map<std::int32_t, PlayingEffectInfo> m_allEffectDict;

    std::int32_t PlayNewEffect(const engine::SoundClip& clip, bool loop, float volume, float delay);
    PlayingEffectInfo* QueryEffect(std::int32_t id);
    void StopAllEffectImmediate();
    void StopAllEffectImmediateExcept(std::int32_t id);
    void StopEffectImmediate(std::int32_t id);
    /// The once-a-second sweep of finished sources that are not pooled.
    void CheckEffectAudioSource();
    void InitAudioListener();
    void DeleteAudioListener();

    /// Stops every record but `keep` (none: all) and drops the ones that are not pooled.
    void StopRecords(const std::int32_t* keep);
    /// Whether a record is finished and old enough to be reused or swept.
    bool IsIdle(const PlayingEffectInfo& record, float now) const;
    float Now() const;
    void TraceMusic(std::string_view action) const;
};
