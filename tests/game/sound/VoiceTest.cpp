// The three switches and the background music's two flags.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/app/GameSetting.h"
#include "game/sound/Common.h"
#include "game/sound/QBSound2D.h"
#include "game/sound/SoundFixture.h"
#include "game/sound/Voice.h"

namespace {

// Tests the stored voice, music and haptic switches together with the two static flags that decide
// whether a music request becomes a play, a resume or nothing. Requests go through Voice to the
// sound player, and the tests read what reached it from the music source and from the music events
// in the trace. Order matters in most cases, because each call leaves flags behind that steer the
// next one.
class VoiceTest : public test::SoundFixture {
protected:
    /// The actions of the music trace events, in order.
    std::vector<std::string> MusicActions() {
        std::vector<std::string> out;
        for (const auto& e : Events("music"))
            out.push_back(e["action"]);
        return out;
    }
};

TEST_F(VoiceTest, AFreshInstallHasEverySwitchOn) {
    EXPECT_TRUE(Voice::GetVoice());
    EXPECT_TRUE(Voice::GetMusic());
    EXPECT_TRUE(Voice::GetHaptic());
    EXPECT_FALSE(Rt().GetStore().HasKey("GameSetting_voice"));  // reading writes nothing
}

TEST_F(VoiceTest, OnlyTheText1ReadsAsOn) {
    struct Case {
        const char* stored;
        bool on;
    } cases[] = {{"1", true}, {"0", false}, {"", false}, {"true", false}, {" 1", false}, {"2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A fresh runtime for each case, with the text stored before the first read, so that no
        // value from the case before can carry over.
        Start();
        Rt().GetStore().SetString("GameSetting_voice", c.stored);
        Rt().GetStore().SetString("GameSetting_music", c.stored);
        Rt().GetStore().SetString("GameSetting_haptic", c.stored);
        EXPECT_EQ(Voice::GetVoice(), c.on);
        EXPECT_EQ(Voice::GetMusic(), c.on);
        EXPECT_EQ(Voice::GetHaptic(), c.on);
    }
}

TEST_F(VoiceTest, SwitchesSurviveARestart) {
    test::TempDir save;
    Start(save.Path());
    Voice::SetVoice(false);
    Voice::SetMusic(false, false);
    Voice::SetHaptic(false);
    EXPECT_EQ(Rt().GetStore().PendingCount(), 0u);  // saved at once

    Start(save.Path());
    EXPECT_EQ(Rt().GetStore().GetString("GameSetting_voice", ""), "0");
    EXPECT_FALSE(Voice::GetVoice());
    EXPECT_FALSE(Voice::GetMusic());
    EXPECT_FALSE(Voice::GetHaptic());
    // With the switches off, each request is dropped in its own way: the effect gives -1, the
    // music neither starts nor sets its flag, and the vibration leaves no trace event.
    EXPECT_EQ(Common::PlaySoundEffect("Common:button"), -1);
    Voice::PlayBgMusic();
    EXPECT_FALSE(Bg().IsPlaying());
    EXPECT_FALSE(Voice::IsPlayingBackMusic);
    Common::PlayVibrate();
    EXPECT_EQ(Rt().GetTrace().Count("vibrate"), 0);

    Voice::SetVoice(true);
    Voice::SetHaptic(true);
    Start(save.Path());
    EXPECT_TRUE(Voice::GetVoice());
    EXPECT_TRUE(Voice::GetHaptic());
    // Ids start again at 1025 with the new runtime.
    EXPECT_EQ(Common::PlaySoundEffect("Common:button"), 1025);
}

TEST_F(VoiceTest, TurningTheMusicOffAndOnResumesFromThePausePoint) {
    Voice::PlayBgMusic();
    Frames(30);
    // The second argument applies the change to the music at once. With false, only the switch is
    // stored.
    Voice::SetMusic(false, true);
    EXPECT_EQ(Bg().State(), engine::SoundState::Paused);
    const double at = Bg().PlayPosition();
    EXPECT_NEAR(at, 0.5, 1e-6);
    Frames(60);
    EXPECT_DOUBLE_EQ(Bg().PlayPosition(), at);

    Voice::SetMusic(true, true);
    EXPECT_TRUE(Bg().IsPlaying());
    EXPECT_DOUBLE_EQ(Bg().PlayPosition(), at);
    Frames(6);
    EXPECT_NEAR(Bg().PlayPosition(), at + 0.1, 1e-6);
    // Turning the switch back on asks for a resume and not for a new play, which is why the
    // position is kept.
    EXPECT_EQ(MusicActions(), (std::vector<std::string>{"play", "pause", "resume"}));
}

TEST_F(VoiceTest, StoringTheMusicSwitchAloneLeavesTheMusicPlaying) {
    Voice::PlayBgMusic();
    Voice::SetMusic(false, false);
    EXPECT_FALSE(Voice::GetMusic());
    EXPECT_EQ(Rt().GetStore().GetString("GameSetting_music", ""), "0");
    Frames(10);
    EXPECT_TRUE(Bg().IsPlaying());
    EXPECT_EQ(MusicActions(), (std::vector<std::string>{"play"}));
}

TEST_F(VoiceTest, StartingTheGameSceneTwicePlaysTheMusicOnce) {
    Voice::PlayBgMusic();
    Frames(30);
    // The playing flag is already set, so this request goes no further than Voice.
    Voice::PlayBgMusic();
    EXPECT_NEAR(Bg().PlayPosition(), 0.5, 1e-6);
    EXPECT_EQ(Bg().Clip(), Clip("bg"));
    EXPECT_EQ(MusicActions(), (std::vector<std::string>{"play"}));
}

TEST_F(VoiceTest, TheMusicFlagsFollowTheirTable) {
    struct Case {
        bool playing, paused;  // the flags before
        bool pause;            // PauseBackMusic, else PlayBgMusic
        bool playingAfter, pausedAfter;
        // A play request with only the playing flag set asks for nothing; with both set it resumes
        // and clears the paused flag. With only the paused flag set it starts the music but leaves
        // that flag standing. A pause request asks for a pause in every case, sets the paused flag
        // and leaves the playing flag as it was.
        std::vector<std::string> actions;  // what the player was asked
    } cases[] = {
        {false, false, false, true, false, {"play"}}, {true, false, false, true, false, {}},
        {true, true, false, true, false, {"resume"}}, {false, true, false, true, true, {"play"}},
        {false, false, true, false, true, {"pause"}}, {true, false, true, true, true, {"pause"}},
        {true, true, true, true, true, {"pause"}},    {false, true, true, false, true, {"pause"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playing << c.paused << (c.pause ? " pause" : " play"));
        // The new runtime has an empty trace, so MusicActions holds this case's request alone. The
        // flags are set after it, so that the start cannot change them.
        Start();
        Voice::IsPlayingBackMusic = c.playing;
        Voice::IsPauseBackMusic = c.paused;
        if (c.pause) {
            Voice::PauseBackMusic();
        } else {
            Voice::PlayBgMusic();
        }
        EXPECT_EQ(Voice::IsPlayingBackMusic, c.playingAfter);
        EXPECT_EQ(Voice::IsPauseBackMusic, c.pausedAfter);
        EXPECT_EQ(MusicActions(), c.actions);
    }
}

TEST_F(VoiceTest, MusicStartedAfterAnEarlyPauseIsNotRestartedByTheNextPlay) {
    Voice::PauseBackMusic();  // before any music: the flags say paused
    Voice::PlayBgMusic();     // starts it, and the flags still say paused
    ASSERT_TRUE(Voice::IsPauseBackMusic);
    Frames(30);
    Voice::PlayBgMusic();  // a resume of music that plays: it goes on
    EXPECT_NEAR(Bg().PlayPosition(), 0.5, 1e-6);
    // The resume clears the flag left over from the early pause, so flags and music agree again.
    EXPECT_FALSE(Voice::IsPauseBackMusic);
}

TEST_F(VoiceTest, NewMusicIsNotRememberedWhileTheMusicSwitchIsOff) {
    Voice::SetMusic(false, false);
    Voice::PlayNewBgMusic("Common:close");
    // The request is dropped whole: the name is not kept for later either, so switching the music
    // on below starts bg and not close.
    EXPECT_EQ(Voice::BgMusicName, "BGM:bg");
    EXPECT_FALSE(Voice::IsPlayingBackMusic);
    EXPECT_TRUE(MusicActions().empty());

    Voice::SetMusic(true, true);
    EXPECT_EQ(Bg().Clip(), Clip("bg"));
    EXPECT_TRUE(Voice::IsPlayingBackMusic);
}

TEST_F(VoiceTest, NewMusicReplacesTheOldFromEveryState) {
    Voice::PlayBgMusic();
    Voice::PauseBackMusic();
    Voice::PlayNewBgMusic("Common:close");
    EXPECT_EQ(Voice::BgMusicName, "Common:close");
    EXPECT_TRUE(Voice::IsPlayingBackMusic);
    EXPECT_FALSE(Voice::IsPauseBackMusic);
    EXPECT_EQ(Bg().Clip(), Clip("close"));
    EXPECT_TRUE(Bg().IsPlaying());
    // The table does not mark close as looping, yet it loops here, because the music source loops
    // whatever clip it is given.
    EXPECT_TRUE(Bg().Loop());
    Voice::PlayNewBgMusic(Voice::BgMusicName);  // the same again: nothing restarts
    // Replacing paused music is one play, with no resume of the old piece before it. The repeated
    // request adds nothing.
    EXPECT_EQ(MusicActions(), (std::vector<std::string>{"play", "pause", "play"}));
}

TEST_F(VoiceTest, TheGlobalVolumeLeavesSwitchesAndMuteAlone) {
    Voice::PauseGlobalVoice();
    EXPECT_EQ(Audio().ListenerVolume(), 0.0f);
    EXPECT_TRUE(Voice::GetVoice());
    EXPECT_TRUE(Voice::GetMusic());
    // Mute works on the same listener volume, but silencing it this way sets no mute flag and
    // stores no key, so it does not outlast the run.
    EXPECT_FALSE(QBSound2D::Mute());
    EXPECT_FALSE(Rt().GetStore().HasKey("isSound2DMute"));
    Voice::ResumeGlobalVoice();
    EXPECT_EQ(Audio().ListenerVolume(), 1.0f);
}

}  // namespace
