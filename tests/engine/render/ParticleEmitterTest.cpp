#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/render/ParticleEmitter.h"
#include "support/AllocationCounter.h"
#include "support/RuntimeTest.h"

namespace {

class ParticleEmitterTest : public test::RuntimeTest {
protected:
    engine::ParticleEmitter& MakeEmitter(bool loop) {
        auto& e = Make("sparks").AddComponent<engine::ParticleEmitter>();
        e.SetLoop(loop);
        e.SetDuration(1.0f);
        e.SetRate(30.0f);
        e.SetBurst(5);
        e.SetLifetime(0.5f);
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
    e.SetMaxParticles(12);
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
    e.SetBurst(3);
    EXPECT_TRUE(e.IsPlaying());  // playOnStart is on by default
    e.SetEnabled(false);
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_EQ(e.ParticleCount(), 0);
    e.SetEnabled(true);
    EXPECT_EQ(e.ParticleCount(), 3);
}

// The room held at creation is for the default settings (some 50 particles); raising a setting that
// decides how many particles live at once holds the room for it too.
TEST_F(ParticleEmitterTest, SettingsRaisedAfterCreationAreHeldForSoARunningEmitterAllocatesNothing) {
    struct Case {
        const char* name;
        void (*raise)(engine::ParticleEmitter&);
    };
    const Case cases[] = {
        {"rate", [](engine::ParticleEmitter& e) { e.SetRate(240.0f); }},
        {"lifetime", [](engine::ParticleEmitter& e) { e.SetLifetime(40.0f); }},
        {"burst", [](engine::ParticleEmitter& e) { e.SetBurst(400); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& e = Make(c.name).AddComponent<engine::ParticleEmitter>();
        e.SetMaxParticles(100000);
        c.raise(e);
        Frames(2);  // the frame's own lists settle
        int most = 0;
        std::uint64_t allocations = 0;
        {
            test::AllocationCounter counter;
            e.Play();
            for (int frame = 0; frame < 660; ++frame) {  // eleven seconds
                Frames(1);
                most = std::max(most, e.ParticleCount());
            }
            allocations = counter.Count();
        }
        EXPECT_GT(most, 100);
        EXPECT_EQ(allocations, 0u);
        e.SetEnabled(false);
    }
}

}  // namespace
