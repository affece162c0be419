#include <gtest/gtest.h>

#include "engine/render/ParticleEmitter.h"
#include "support/RuntimeTest.h"

namespace {

class ParticleEmitterTest : public test::RuntimeTest {
protected:
    engine::ParticleEmitter& MakeEmitter(bool loop) {
        auto& e = Make("sparks").AddComponent<engine::ParticleEmitter>();
        e.loop = loop;
        e.duration = 1.0f;
        e.rate = 30.0f;
        e.burst = 5;
        e.lifetime = 0.5f;
        return e;
    }
};

TEST_F(ParticleEmitterTest, AOneShotEmitsForItsDurationAndPlaysUntilItsLastParticleDies) {
    engine::ParticleEmitter& e = MakeEmitter(false);
    e.Play();
    EXPECT_TRUE(e.IsPlaying());
    EXPECT_EQ(e.ParticleCount(), 5);  // the burst
    Frames(15);                       // 0.25 s at 30 a second
    EXPECT_EQ(e.ParticleCount(), 5 + 7);
    Frames(50);  // the burst has died and emission ended at 1 s; the last 0.5 s of it lives
    EXPECT_FALSE(e.IsEmitting());
    EXPECT_TRUE(e.IsPlaying());
    EXPECT_NEAR(e.ParticleCount(), 13, 1);
    Frames(31);
    EXPECT_EQ(e.ParticleCount(), 0);
    EXPECT_FALSE(e.IsPlaying());
}

TEST_F(ParticleEmitterTest, StopEndsPlayingAtOnceAndLoopsGoOnUntilStopped) {
    engine::ParticleEmitter& e = MakeEmitter(true);
    e.maxParticles = 12;
    e.Play();
    Frames(300);
    EXPECT_TRUE(e.IsPlaying());
    EXPECT_EQ(e.ParticleCount(), 12);  // capped
    e.Stop();
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_EQ(e.ParticleCount(), 12);  // they live out their time
    Frames(31);
    EXPECT_EQ(e.ParticleCount(), 0);
    e.Play();
    e.Stop(true);
    EXPECT_EQ(e.ParticleCount(), 0);
}

TEST_F(ParticleEmitterTest, PlayOnStartPlaysWhenEnabledAndDisablingClears) {
    auto& e = Make("confetti").AddComponent<engine::ParticleEmitter>();
    e.burst = 3;
    EXPECT_TRUE(e.IsPlaying());  // playOnStart is on by default
    e.SetEnabled(false);
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_EQ(e.ParticleCount(), 0);
    e.SetEnabled(true);
    EXPECT_EQ(e.ParticleCount(), 3);
}

}  // namespace
