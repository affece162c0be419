// What a source is heard at: its volume and mute, the distance fade of spatial sources, and the
// global listener volume.
#include <gtest/gtest.h>

#include "SoundFiles.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/GameObject.h"
#include "support/RuntimeTest.h"

namespace {

using engine::SoundSource;

class SoundVolumeTest : public test::RuntimeTest {
protected:
    SoundVolumeTest() {
        m_assets.Write("Audio/hum.wav", test::SilentWavSeconds(0.5));
        engine::RuntimeConfig config = DefaultConfig();
        config.assetsRoot = m_assets.Path();
        Restart(config);
    }

    engine::AudioSystem& Audio() { return engine::AudioSystem::Current(); }

    SoundSource& MakeHum(glm::vec3 where, bool spatial) {
        engine::GameObject& o = Make("hum");
        o.GetTransform().SetPosition(where);
        auto& source = o.AddComponent<SoundSource>();
        source.SetClip(Audio().LoadClip("Audio/hum"));
        source.SetLoop(true);
        source.SetSpatial(spatial);
        source.Play();
        return source;
    }

    engine::SoundListener& MakeListener(glm::vec3 where) {
        engine::GameObject& o = Make("ears");
        o.GetTransform().SetPosition(where);
        return o.AddComponent<engine::SoundListener>();
    }

    test::TempDir m_assets;
};

TEST_F(SoundVolumeTest, SpatialSourcesFadeLinearlyBetweenMinAndMaxDistance) {
    MakeListener({1, 2, 3});
    SoundSource& source = MakeHum({1, 2, 3}, true);
    source.SetDistanceRange(2.0f, 10.0f);
    source.SetVolume(0.8f);
    struct Case {
        float distance;
        float heard;
    };
    const Case cases[] = {{0, 0.8f}, {1.5f, 0.8f}, {2, 0.8f}, {4, 0.6f},
                          {6, 0.4f}, {9, 0.1f},    {10, 0},   {50, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Along a diagonal, so that the distance (not one axis) is what counts.
        source.GetTransform().SetPosition(glm::vec3(1, 2, 3) +
                                          glm::normalize(glm::vec3(1, -1, 2)) * c.distance);
        Frames(1);
        EXPECT_NEAR(source.AudibleVolume(), c.heard, 1e-5f);
    }
    EXPECT_TRUE(source.IsPlaying());  // out of range is silent, not stopped
}

TEST_F(SoundVolumeTest, ListenerChoiceAndNonSpatialSources) {
    SoundSource& flat = MakeHum({500, 0, 0}, false);
    SoundSource& spatial = MakeHum({0, 0, 6}, true);
    spatial.SetDistanceRange(2.0f, 10.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(flat.AudibleVolume(), 1.0f);     // heard the same anywhere, with or without a listener
    EXPECT_FLOAT_EQ(spatial.AudibleVolume(), 0.0f);  // nowhere to be heard from

    engine::SoundListener& near = MakeListener({0, 0, 4});  // 2 away: full volume
    engine::SoundListener& far = MakeListener({0, 0, -2});  // 8 away: a quarter
    Frames(1);
    EXPECT_EQ(Audio().ActiveListener(), &near);
    EXPECT_FLOAT_EQ(spatial.AudibleVolume(), 1.0f);
    near.Owner().SetActive(false);
    Frames(1);
    EXPECT_EQ(Audio().ActiveListener(), &far);
    EXPECT_NEAR(spatial.AudibleVolume(), 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(flat.AudibleVolume(), 1.0f);
}

TEST_F(SoundVolumeTest, ListenerVolumeAndMuteScaleWhatIsHeard) {
    MakeListener({0, 0, 0});
    SoundSource& flat = MakeHum({0, 0, 0}, false);
    SoundSource& spatial = MakeHum({0, 0, 6}, true);
    spatial.SetDistanceRange(2.0f, 10.0f);  // half volume at 6
    flat.SetVolume(0.8f);
    struct Case {
        float listener;
        bool mute;
        float flat;
        float spatial;
    };
    const Case cases[] = {
        {1.0f, false, 0.8f, 0.5f}, {0.5f, false, 0.4f, 0.25f}, {0.0f, false, 0, 0},
        {1.0f, true, 0, 0.5f},     {3.0f, false, 0.8f, 0.5f},  // clamped to 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.listener << (c.mute ? " muted" : ""));
        Audio().SetListenerVolume(c.listener);
        flat.SetMuted(c.mute);
        Frames(1);
        EXPECT_NEAR(flat.AudibleVolume(), c.flat, 1e-5f);
        EXPECT_NEAR(spatial.AudibleVolume(), c.spatial, 1e-5f);
        EXPECT_TRUE(flat.IsPlaying());  // muted and silenced sources play on
    }

    // A sound started while everything is silenced starts silent, and is heard once the volume is back.
    Audio().SetListenerVolume(0.0f);
    flat.SetMuted(false);
    flat.Play();
    EXPECT_EQ(flat.AudibleVolume(), 0.0f);
    Audio().SetListenerVolume(1.0f);
    Frames(1);
    EXPECT_NEAR(flat.AudibleVolume(), 0.8f, 1e-5f);
}

TEST_F(SoundVolumeTest, OneShotsFollowTheirSourceScaledByTheirOwnVolume) {
    SoundSource& source = MakeHum({0, 0, 0}, false);
    source.SetVolume(0.5f);
    source.PlayOverlapping(Audio().LoadClip("Audio/hum"), 0.5f);
    source.PlayOverlapping(Audio().LoadClip("Audio/hum"), 4.0f);
    engine::AudioBackend& mixer = Audio().Backend();
    // Voice 0 is the source's own; the one-shots took the next two.
    EXPECT_FLOAT_EQ(mixer.Gain(1), 0.25f);
    EXPECT_FLOAT_EQ(mixer.Gain(2), 1.0f);
    source.SetMuted(true);
    Frames(1);
    EXPECT_EQ(mixer.Gain(1), 0.0f);
    EXPECT_EQ(mixer.Gain(2), 0.0f);
}

}  // namespace
