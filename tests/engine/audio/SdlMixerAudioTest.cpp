// The SDL_mixer backend on SDL's silent dummy driver: real decoding and real mixer channels, no
// sound card. The dummy driver plays in real time, so these tests check what holds at once (starts,
// pauses, stops, channel counts) and never wait for a clip to end.
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "SoundFiles.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSource.h"
#include "engine/content/Content.h"
#include "engine/core/GameObject.h"
#include "support/RuntimeTest.h"

namespace {

using engine::SoundSource;
using engine::SoundState;

class SdlMixerAudioTest : public test::RuntimeTest {
protected:
    SdlMixerAudioTest() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // ctest sets it too; this covers a run by hand
        // 2 s at 22.05 kHz stereo 16-bit: long enough to be still playing whenever a check runs.
        m_assets.Write("Audio/tone.wav", test::SilentWav(44100, 22050, 2, 16));
        m_assets.Write("Audio/broken.wav", test::Riff({test::FmtChunk(1, 1, 8000, 16)}));
        // 8 s at 44.1 kHz stereo 16-bit, 1.4 MB: long enough a file to stream.
        m_assets.Write("Audio/music.wav", test::SilentWav(8 * 44100, 44100, 2, 16));
        engine::RuntimeConfig config = DefaultConfig();
        config.assetsRoot = m_assets.Path();
        config.audio.backend = engine::AudioBackendKind::SdlMixer;
        Restart(config);
        Rt().GetContent().SetErrorSink([this](std::string_view m) { m_reports.emplace_back(m); });
    }

    engine::AudioSystem& Audio() { return engine::AudioSystem::Current(); }

    test::TempDir m_assets;
    std::vector<std::string> m_reports;
};

TEST_F(SdlMixerAudioTest, DecodesAndPlaysAGeneratedWav) {
    ASSERT_EQ(Audio().Backend().Name(), "sdl_mixer");
    const engine::SoundClip* tone = Audio().LoadClip("Audio/tone");
    ASSERT_NE(tone, nullptr) << (m_reports.empty() ? "" : m_reports[0]);
    EXPECT_NEAR(tone->Length(), 2.0, 1e-3);  // decoded and resampled to the device's format

    auto& source = Make("speaker").AddComponent<SoundSource>();
    source.SetClip(tone);
    source.SetLoop(true);
    source.Play();
    Frames(1);
    EXPECT_EQ(source.State(), SoundState::Playing);
    EXPECT_FLOAT_EQ(source.AudibleVolume(), 1.0f);

    source.Pause();
    Frames(1);
    EXPECT_EQ(source.State(), SoundState::Paused);
    source.Resume();
    source.PlayOverlapping(tone, 0.5f);
    Frames(1);
    EXPECT_EQ(source.State(), SoundState::Playing);
    EXPECT_EQ(source.OverlappingCount(), 1);

    source.Stop();
    Frames(1);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.OverlappingCount(), 0);
}

TEST_F(SdlMixerAudioTest, SuspendingHoldsEveryChannelAndKeepsTheGamesOwnPauses) {
    const engine::SoundClip* tone = Audio().LoadClip("Audio/tone");
    ASSERT_NE(tone, nullptr);
    auto& music = Make("music").AddComponent<SoundSource>();
    auto& paused = Make("paused").AddComponent<SoundSource>();
    for (SoundSource* s : {&music, &paused}) {
        s->SetClip(tone);
        s->SetLoop(true);
        s->Play();
    }
    paused.Pause();
    Frames(1);
    ASSERT_EQ(Mix_Paused(-1), 1);

    Audio().Backend().SetSuspended(true);
    EXPECT_EQ(Mix_Paused(-1), 2) << "the device holds the playing channel too";
    EXPECT_EQ(music.State(), SoundState::Playing) << "the game reads what it set";
    paused.Resume();  // the game asks while suspended: still held until the end of the suspension
    EXPECT_EQ(Mix_Paused(-1), 2);
    paused.Pause();

    Audio().Backend().SetSuspended(false);
    EXPECT_EQ(Mix_Paused(-1), 1) << "only the game's own pause remains";
    EXPECT_EQ(paused.State(), SoundState::Paused);
}

TEST_F(SdlMixerAudioTest, ALongFileStreamsAndPlaysPausesAndStopsLikeAChunk) {
    const engine::SoundClip* music = Audio().LoadClip("Audio/music");
    ASSERT_NE(music, nullptr) << (m_reports.empty() ? "" : m_reports[0]);
    EXPECT_NEAR(music->Length(), 8.0, 1e-2);
    auto& source = Make("music").AddComponent<SoundSource>();
    source.SetClip(music);
    source.SetLoop(true);
    source.Play();
    Frames(1);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "the music stream plays it, no channel";
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(source.State(), SoundState::Playing);

    source.Pause();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_EQ(source.State(), SoundState::Paused);
    Audio().Backend().SetSuspended(true);
    Audio().Backend().SetSuspended(false);
    EXPECT_EQ(Mix_PausedMusic(), 1) << "the game's own pause is kept";
    source.Resume();
    EXPECT_EQ(Mix_PausedMusic(), 0);

    // A chunk on the music's source takes the place of the stream.
    source.SetClip(Audio().LoadClip("Audio/tone"));
    source.Play();
    Frames(1);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(source.State(), SoundState::Playing);
    source.Stop();
    Frames(1);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(SdlMixerAudioTest, AddsChannelsAsSourcesNeedThem) {
    const engine::SoundClip* tone = Audio().LoadClip("Audio/tone");
    ASSERT_NE(tone, nullptr);
    std::vector<SoundSource*> sources;
    for (int i = 0; i < 20; ++i) {  // more than the mixer's first channels
        auto& s = Make("speaker").AddComponent<SoundSource>();
        s.SetClip(tone);
        s.SetLoop(true);
        s.Play();
        s.PlayOverlapping(tone);
        sources.push_back(&s);
    }
    Frames(1);
    for (SoundSource* s : sources) {
        EXPECT_EQ(s->State(), SoundState::Playing);
        EXPECT_EQ(s->OverlappingCount(), 1);
    }
    EXPECT_EQ(Audio().Backend().OpenVoiceCount(), 40);
}

TEST_F(SdlMixerAudioTest, UndecodableFileIsReported) {
    EXPECT_EQ(Audio().LoadClip("Audio/broken"), nullptr);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_NE(m_reports[0].find("Audio/broken.wav: not a playable sound"), std::string::npos) << m_reports[0];
}

}  // namespace
