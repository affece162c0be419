// Playback on the simulated mixer, frame by frame: the clock steps 1/60 s a frame, so a 0.5 s clip is
// 30 frames and a 0.1 s clip 6.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoundFiles.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "support/RuntimeTest.h"

namespace {

using engine::SoundSource;
using engine::SoundState;

constexpr double kStep = 1.0 / 60.0;

class SoundSourceTest : public test::RuntimeTest {
protected:
    SoundSourceTest() {
        m_assets.Write("Audio/half.wav", test::SilentWavSeconds(0.5));
        m_assets.Write("Audio/tick.wav", test::SilentWavSeconds(0.1));
        engine::RuntimeConfig config = DefaultConfig();
        config.assetsRoot = m_assets.Path();
        Restart(config);
    }

    engine::AudioSystem& Audio() { return engine::AudioSystem::Current(); }
    const engine::SoundClip* Clip(const char* name) { return Audio().LoadClip(std::string("Audio/") + name); }

    SoundSource& MakeSource(const char* clip, bool loop = false) {
        auto& source = Make("speaker").AddComponent<SoundSource>();
        source.SetClip(Clip(clip));
        source.SetLoop(loop);
        return source;
    }

    /// Steps frames one by one while the source plays; returns how many frames it was heard in.
    int FramesUntilSilent(SoundSource& source, int limit = 1000) {
        int frames = 0;
        while (source.IsPlaying() && frames < limit) {
            Frames(1);
            ++frames;
        }
        return frames;
    }

    test::TempDir m_assets;
};

// Starts a source from inside a frame, the way game code does.
class PlayInUpdate final : public engine::Component {
public:
    SoundSource* source = nullptr;

protected:
    void OnUpdate() override {
        if (source) source->Play();
        source = nullptr;
    }
};

TEST_F(SoundSourceTest, ClipPlaysForExactlyItsLength) {
    for (bool fromHook : {false, true}) {
        SCOPED_TRACE(fromHook ? "played in an every-frame hook" : "played between frames");
        SoundSource& source = MakeSource("half");
        if (fromHook) {
            Make("player").AddComponent<PlayInUpdate>().source = &source;
            Frames(1);  // the hook plays it during this frame, which is its first frame of sound
            ASSERT_TRUE(source.IsPlaying());
            EXPECT_EQ(FramesUntilSilent(source), 29);
        } else {
            source.Play();
            EXPECT_TRUE(source.IsPlaying());
            EXPECT_EQ(FramesUntilSilent(source), 30);
        }
        EXPECT_EQ(source.State(), SoundState::Stopped);

        // Played again once it has ended: the same length again.
        source.Play();
        Frames(15);
        EXPECT_NEAR(source.PlayPosition(), 0.25, 1e-9);
        EXPECT_EQ(FramesUntilSilent(source), 15);
    }
}

TEST_F(SoundSourceTest, LoopingClipKeepsPlayingAndWraps) {
    SoundSource& source = MakeSource("half", true);
    source.Play();
    Frames(45);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.PlayPosition(), 0.25, 1e-9);
    Frames(600);
    EXPECT_EQ(source.State(), SoundState::Playing);

    // The loop flag is read at the start: turning it off lets the clip finish its turn and end.
    source.SetLoop(false);
    source.Play();
    EXPECT_EQ(FramesUntilSilent(source), 30);
}

TEST_F(SoundSourceTest, PauseFreezesAndResumeContinuesFromThere) {
    SoundSource& source = MakeSource("half");
    source.Play();
    Frames(12);
    source.Pause();
    EXPECT_EQ(source.State(), SoundState::Paused);
    EXPECT_FALSE(source.IsPlaying());
    Frames(100);
    EXPECT_NEAR(source.PlayPosition(), 12 * kStep, 1e-9);
    EXPECT_EQ(source.AudibleVolume(), 0.0f);

    source.Resume();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(FramesUntilSilent(source), 18);  // the 30 frames of the clip, less the 12 already heard

    // Resume means nothing to a source that isn't paused; Play restarts a paused one.
    source.Resume();
    EXPECT_EQ(source.State(), SoundState::Stopped);
    source.Play();
    Frames(6);
    source.Pause();
    source.Play();
    EXPECT_EQ(FramesUntilSilent(source), 30);
}

TEST_F(SoundSourceTest, PlayAfterStartsOnTime) {
    struct Case {
        const char* name;
        float delay;
        int pauseAt;  // frames into the wait, or -1
        int pauseFor;
        int silentFrames;  // frames waited before the clip is heard
    };
    const Case cases[] = {
        {"quarter second", 0.25f, -1, 0, 15},
        {"no delay", 0.0f, -1, 0, 0},
        {"negative delay plays now", -3.0f, -1, 0, 0},
        {"paused during the wait", 0.5f, 10, 40, 70},  // the wait stands still while paused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundSource& source = MakeSource("half");
        source.PlayAfter(c.delay);
        EXPECT_TRUE(source.IsPlaying());  // asked to play: it reads as playing while it waits
        int waited = 0;
        while (source.State() != SoundState::Playing && waited < 1000) {
            if (waited == c.pauseAt) {
                source.Pause();
                Frames(c.pauseFor);
                EXPECT_EQ(source.State(), SoundState::Paused);
                source.Resume();
                EXPECT_EQ(source.State(), SoundState::Waiting);
            }
            Frames(1);
            ++waited;
        }
        EXPECT_EQ(waited + (c.pauseAt >= 0 ? c.pauseFor : 0), c.silentFrames);
        // Heard from the moment it was due: a full clip's worth of frames from there.
        EXPECT_EQ(FramesUntilSilent(source), 30);
    }
}

TEST_F(SoundSourceTest, StopEndsTheClipAtOnce) {
    SoundSource& looping = MakeSource("half", true);
    SoundSource& waiting = MakeSource("half");
    looping.Play();
    waiting.PlayAfter(1.0f);
    Frames(10);
    looping.Stop();
    waiting.Stop();
    for (SoundSource* s : {&looping, &waiting}) {
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_EQ(s->PlayPosition(), 0.0);
    }
    Frames(120);  // the stopped wait never comes due
    EXPECT_EQ(waiting.State(), SoundState::Stopped);
}

TEST_F(SoundSourceTest, OverlappingOneShotsLeaveTheClipAlone) {
    SoundSource& source = MakeSource("half", true);
    source.Play();
    Frames(6);
    source.PlayOverlapping(Clip("tick"));
    source.PlayOverlapping(Clip("tick"), 0.5f);
    EXPECT_EQ(source.OverlappingCount(), 2);
    Frames(3);
    EXPECT_NEAR(source.PlayPosition(), 9 * kStep, 1e-9);  // not restarted, not held up

    // A later play restarts the clip; the one-shots go on and end on their own.
    source.Play();
    Frames(2);
    EXPECT_EQ(source.OverlappingCount(), 2);
    Frames(1);  // 6 frames since they started
    EXPECT_EQ(source.OverlappingCount(), 0);
    EXPECT_EQ(Audio().Backend().OpenVoiceCount(), 1);  // their voices are given back
    EXPECT_NEAR(source.PlayPosition(), 3 * kStep, 1e-9);

    // One-shots play on a stopped or paused source too; Pause leaves them be, Stop cuts them.
    source.Pause();
    source.PlayOverlapping(Clip("tick"));
    source.PlayOverlapping(Clip("half"));
    Frames(6);
    EXPECT_EQ(source.OverlappingCount(), 1);
    EXPECT_EQ(source.State(), SoundState::Paused);
    source.Stop();
    EXPECT_EQ(source.OverlappingCount(), 0);
    source.PlayOverlapping(Clip("tick"));
    Frames(1);
    EXPECT_EQ(source.OverlappingCount(), 1);
    EXPECT_FALSE(source.IsPlaying());  // one-shots aren't the source's own clip
}

TEST_F(SoundSourceTest, OnlyAnActiveEnabledSourcePlays) {
    SoundSource& source = MakeSource("half", true);
    source.Play();
    source.PlayOverlapping(Clip("tick"));
    Frames(1);
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.OverlappingCount(), 0);
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    source.SetEnabled(true);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());

    source.Owner().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Audio().Backend().OpenVoiceCount(), 0);

    // Play on enable: each time the source comes back.
    source.SetPlayOnEnable(true);
    source.Owner().SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
    World().Destroy(source.Owner());
    Frames(1);
    EXPECT_EQ(Audio().Backend().OpenVoiceCount(), 0);
}

TEST_F(SoundSourceTest, ChangingTheClipStopsTheOldOne) {
    SoundSource& source = MakeSource("half", true);
    source.Play();
    source.PlayOverlapping(Clip("tick"));
    Frames(2);
    source.SetClip(Clip("half"));  // the same clip: nothing changes
    EXPECT_TRUE(source.IsPlaying());
    source.SetClip(Clip("tick"));
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.OverlappingCount(), 1);
    source.SetLoop(false);
    source.Play();
    EXPECT_EQ(FramesUntilSilent(source), 6);
    source.SetClip(nullptr);
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(SoundSourceTest, SourcesOfOneObjectInOrder) {
    engine::GameObject& box = Make("box");
    auto& first = box.AddComponent<SoundSource>();
    box.AddComponent<PlayInUpdate>();
    auto& second = box.AddComponent<SoundSource>();
    Make("child", &box).AddComponent<SoundSource>();
    EXPECT_EQ(SoundSource::On(box), (std::vector<SoundSource*>{&first, &second}));
}

}  // namespace
