// One static front for what the game asks of sound, vibration, texts and views.
//
// Sections:
//   Sound commands   keyed sounds through the sound table and the sound player
//   Vibration        one device vibration, if the vibration switch is on
//   Texts and views  GetString and InstantiateDump (with the text table and the view helpers)
//
// Sound commands. A key ("Common:button") names a row of SoundTemplate; a play checks the sound
// switch, picks one of the row's files at random, applies the row's rules in this order, loads
// "Audio/" + the file and plays it on QBSound2D:
//   1. exclusion: if any key of MutexSoundID plays, the play is refused (nothing else happens);
//   2. stop list: every key of MutexAndStopSoundID is stopped;
//   3. gap: a start less than MutexGapTime after the last start of the same key is refused.
// The id of the last play of each key is kept, so the key can be stopped, paused, resumed and asked
// about. Failures are log lines and a result of -1; nothing is raised. Every 2D play writes the
// trace event "sound" with the key and the id (-1 when refused, and for one-shots, which have none).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}
class SoundTemplate;

class Common {
public:
    // ===== Sound commands =========================================================================

    /// Distances of the short PlaySoundEffect3D form, in world units: full volume within the
    /// minimum, fading linearly to silence at the maximum.
    static constexpr float kDefault3DMinDistance = 1.0f;
    static constexpr float kDefault3DMaxDistance = 100.0f;

    /// Plays the key with its row's delay, loop and volume; the effect id, or -1.
    static std::int32_t PlaySoundEffect(std::string_view key);
    /// Plays the key with the given settings. record may be none (the key's row is looked up) or a
    /// row the caller holds. With bOneShot the sound plays over the music with no id (result -1).
    static std::int32_t PlaySoundEffect(std::string_view key, float delay, bool loop, float volume,
                                        bool bOneShot, const SoundTemplate* record);
    /// Plays the key once over the music, with its row's volume and no id.
    static void PlaySoundEffectOneShot(std::string_view key);
    /// Starts the key's music at volume 1 while the music switch is on; the music already playing
    /// is not restarted.
    static void PlayBackground(std::string_view key);

    /// By key: the last effect started for that key; a key never played does nothing (or false).
    static void StopSoundEffect(std::string_view key);
    static void StopSoundEffect(std::int32_t id);
    static bool IsPlaySoundEffect(std::string_view key);
    static bool IsPlaySoundEffect(std::int32_t id);
    static void PauseEffect(std::string_view key);
    static void PauseEffect(std::int32_t id);
    static void ResumeEffect(std::string_view key);
    static void ResumeEffect(std::int32_t id);

    /// Plays the key from the object's place: on its audio source number audioSourceIndex, or on a
    /// new source added to it when there is no such source. The clip comes from "Audio/" like every
    /// other sound; loop, volume and delay are the given ones, not the row's. No id is kept. Does
    /// nothing for a null object or while the sound switch is off.
    static void PlaySoundEffect3D(engine::GameObject* gameObject, std::string_view key, bool loop,
                                  float minDis, float maxDis, float volume, float delay,
                                  int audioSourceIndex);
    /// As above with the row's loop, volume and delay and the default distances.
    static void PlaySoundEffect3D(engine::GameObject* gameObject, std::string_view key, int audioSourceIndex);
    /// Stops the object's audio source number audioSourceIndex, or every one for -1; other numbers
    /// do nothing.
    static void StopSoundEffect3D(engine::GameObject* gameObject, int audioSourceIndex);

    /// Sound key to the id of its last play that got one. Entries are added or replaced, never
    /// removed: a stale id is harmless, the player never reuses ids.
    static inline std::map<std::string, std::int32_t, std::less<>> s_soundIds;
    /// Sound key to the wall-clock time (milliseconds since 1970 UTC) of its last start that passed
    /// the gap rule; only keys with a gap get entries.
    static inline std::map<std::string, std::int64_t, std::less<>> lastSoundTime;
    static inline const std::string s_default_audio_path = "Audio/";
    /// A folder of localized sounds; there is none.
    static inline const std::optional<std::string> s_localization_audio_path;

    // ===== Vibration ==============================================================================

    /// One standard device vibration while the vibration switch is on.
    static void PlayVibrate();

    // ===== Texts and views ========================================================================
    // A key missing from the text table gives the key itself (and a warning in the log): a content
    // author sees at once which label names a key that does not exist, instead of a blank.

    /// The text-table text of key ("@1001").
    static std::string GetString(std::string_view key);
    /// The text of "@" followed by key's decimal digits (1006 looks up "@1006").
    static std::string GetString(std::int32_t key);
    /// The text of key with its placeholders "{0}", "{1}", ... replaced by args in order; "{{" and
    /// "}}" stand for braces. A placeholder without an argument, or one that is not a plain index,
    /// stays as written (with a warning).
    static std::string GetString(std::string_view key, const std::vector<std::string>& args);

    /// A copy of the view template at path under parent, whose text labels named "@..." (inactive
    /// ones included) show the text-table text of their own name; nullptr when path holds no
    /// template.
    static engine::GameObject* InstantiateDump(std::string_view path, engine::GameObject* parent);

    // ==============================================================================================

    /// Empties the sound maps (a fresh run).
    static void ResetStatics();

private:
    /// The full play, without the trace.
    static std::int32_t Play(std::string_view key, float delay, bool loop, float volume, bool bOneShot,
                             const SoundTemplate* record);
    /// Milliseconds since 1970 UTC, on a clock that the device's clock setting can't move backwards.
    static std::int64_t WallClockMillis();

    /// The wall time when the gap rule first needed it, less the real time run by then.
    static inline std::optional<std::int64_t> s_wallClockBase;
};
