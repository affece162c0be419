// The player's three switches (sound effects, background music, vibration), kept as GameSetting
// texts "1" (on) or "0" (off), and the background music that follows the music switch.
//
// A missing setting reads as on; any text but "1" reads as off. Nothing in the game sets the
// switches, so they stay on unless the save says otherwise.
//
// The music runs through two flags over the whole run (the player and its music source outlive
// scene changes). PlayBgMusic starts the music the first time and afterwards only resumes what
// PauseBackMusic paused:
//
//   IsPlayingBackMusic, IsPauseBackMusic | PlayBgMusic (switch on)         | PauseBackMusic
//   false, false (start)                 | play BgMusicName -> true, false | pause -> false, true
//   true, false                          | nothing                         | pause -> true, true
//   true, true                           | resume -> true, false           | pause, stay
//   false, true                          | play BgMusicName -> true, true  | pause, stay
//
// PlayNewBgMusic (switch on) goes to true, false from every state and plays its key. With the music
// switch off, PlayBgMusic and PlayNewBgMusic do nothing.
#pragma once

#include <string>
#include <string_view>

class Voice {
public:
    /// Setting names.
    static constexpr std::string_view voice = "GameSetting_voice";
    static constexpr std::string_view music = "GameSetting_music";
    static constexpr std::string_view haptic = "GameSetting_haptic";

    /// The sound key of the background music.
    static inline std::string BgMusicName = "BGM:bg";
    /// The music has been started through Voice.
    static inline bool IsPlayingBackMusic = false;
    /// Voice has paused the music.
    static inline bool IsPauseBackMusic = false;

    /// Sound effects on.
    static bool GetVoice();
    /// Saves the effects switch.
    static void SetVoice(bool able);
    /// Background music on.
    static bool GetMusic();
    /// Saves the music switch; with DoMusic, then plays (on) or pauses (off) the music.
    static void SetMusic(bool able, bool DoMusic);
    /// Vibration on.
    static bool GetHaptic();
    /// Saves the vibration switch.
    static void SetHaptic(bool able);

    /// Starts the background music, or resumes it after PauseBackMusic (see the table above).
    static void PlayBgMusic();
    /// Switches the background music to this sound key (it is not remembered while music is off).
    static void PlayNewBgMusic(std::string_view key);
    /// Pauses the background music, whether or not it was playing.
    static void PauseBackMusic();
    /// Silences every sound through the global listener volume; the switches and the player's
    /// saved mute flag are left as they are.
    static void PauseGlobalVoice();
    /// Sets the global listener volume back to 1.
    static void ResumeGlobalVoice();

    static void ResetStatics();
};
