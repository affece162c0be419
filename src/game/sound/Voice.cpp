/*
 * Keeps three on/off switches as GameSetting texts and drives the background music through Common
 * and QBSound2D. The switches are read back on each call, while two static flags remember whether
 * music was started and paused, so a repeated PlayBgMusic resumes it instead of starting it again.
 */
#include "game/sound/Voice.h"

#include "engine/audio/AudioSystem.h"
#include "game/app/GameSetting.h"
#include "game/sound/Common.h"
#include "game/sound/QBSound2D.h"

namespace {

bool IsOn(std::string_view name) {
    return GameSetting::GetConfig(name, "1") == "1";
}

void Store(std::string_view name, bool on) {
    GameSetting::SetConfig(name, std::string_view(on ? "1" : "0"), true);
}

}  // namespace

bool Voice::GetVoice() {
    return IsOn(voice);
}

void Voice::SetVoice(bool able) {
    Store(voice, able);
}

bool Voice::GetMusic() {
    return IsOn(music);
}

void Voice::SetMusic(bool able, bool DoMusic) {
    // Must come before PlayBgMusic, which reads the switch back and would return at once if it
    // were still off.
    Store(music, able);
    if (!DoMusic) return;
    if (able) {
        PlayBgMusic();
    } else {
        PauseBackMusic();
    }
}

bool Voice::GetHaptic() {
    return IsOn(haptic);
}

void Voice::SetHaptic(bool able) {
    Store(haptic, able);
}

void Voice::PlayBgMusic() {
    if (!GetMusic()) return;
    if (IsPlayingBackMusic) {
        if (IsPauseBackMusic) {
            QBSound2D::ResumeBackgroundMusic();
            IsPauseBackMusic = false;
        }
        return;
    }
    // After a pause that came before any start, IsPauseBackMusic stays true here; the next call
    // then resumes music and clears it.
    Common::PlayBackground(BgMusicName);
    IsPlayingBackMusic = true;
}

void Voice::PlayNewBgMusic(std::string_view key) {
    if (!GetMusic()) return;
    BgMusicName = std::string(key);
    IsPlayingBackMusic = true;
    IsPauseBackMusic = false;
    Common::PlayBackground(BgMusicName);  // not key: it may have viewed the old name
}

void Voice::PauseBackMusic() {
    IsPauseBackMusic = true;
    QBSound2D::PauseBackgroundMusic();
}

void Voice::PauseGlobalVoice() {
    engine::AudioSystem::Current().SetListenerVolume(0.0f);
}

void Voice::ResumeGlobalVoice() {
    engine::AudioSystem::Current().SetListenerVolume(1.0f);
}

void Voice::ResetStatics() {
    // Repeats the header's initial values; the saved switches are not touched.
    BgMusicName = "BGM:bg";
    IsPlayingBackMusic = false;
    IsPauseBackMusic = false;
}
