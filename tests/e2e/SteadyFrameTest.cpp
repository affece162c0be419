// A steady frame allocates nothing: the game on the null renderer, gathering the draw list and
// painting the interface as a window would, counted with the test binary's own operator new. The
// run is the program's own (no trace, the bot at the controls), on a fresh in-memory save.
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "cli/AutoPlayer.h"
#include "engine/Runtime.h"
#include "engine/layers/EngineComponents.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/CanvasPass.h"
#include "game/Game.h"
#include "game/app/GameManger.h"
#include "game/app/RunStats.h"
#include "game/ride/Peaple.h"
#include "support/AllocationCounter.h"
#include "support/RuntimeTest.h"

namespace {

constexpr std::int32_t kLevel = 1002;
constexpr int kIdleWarmUp = 60;
constexpr int kIdleFrames = 600;
// The bot's ride of the second level: the stretch holds its first door and its first diamonds
// (frames 1133 to 1250), the fever (2883 to 3182) and a door in it (2915), and passes all along.
constexpr std::uint64_t kRideFrom = 900;
constexpr std::uint64_t kRideTo = 3300;

class SteadyFrame : public ::testing::Test {
protected:
    explicit SteadyFrame(bool bot = true) : m_bot(bot) {
        ResetGameStatics();
        GameManger::StartLevelOverride = kLevel;
        engine::RuntimeConfig config;
        config.assetsRoot = test::RealAssets();
        config.screenSize = {540, 960};
        m_runtime.emplace(config);
        engine::RegisterEngineComponents(m_runtime->Registry());
        RegisterGameComponents(m_runtime->Registry());
        m_renderer.emplace(*m_runtime, true);
        engine::AddCanvasPass(*m_renderer, *m_runtime);
    }
    ~SteadyFrame() override {
        m_player.reset();
        m_renderer.reset();
        m_runtime.reset();
        ResetGameStatics();
    }

    void Start(bool bot) {
        ASSERT_TRUE(m_runtime->OpenSceneNow("Startup"));
        if (bot) m_player.emplace(*m_runtime);
    }

    // Runs frames up to (not including) frame `to`, counting each one's allocations; the frames that
    // allocated, each with its count, so a failure says where to look.
    std::string Count(std::uint64_t to, std::uint64_t& total) {
        std::string where;
        while (m_runtime->GetWorld().GetTime().frameCount < to) {
            const std::uint64_t frame = m_runtime->GetWorld().GetTime().frameCount;
            test::AllocationCounter counter;
            m_runtime->Frame();
            const std::uint64_t n = counter.Count();
            total += n;
            if (n > 0 && where.size() < 400) where += " " + std::to_string(frame) + ":" + std::to_string(n);
        }
        return where;
    }
    void RunTo(std::uint64_t to) {
        while (m_runtime->GetWorld().GetTime().frameCount < to)
            m_runtime->Frame();
    }

    std::optional<engine::Runtime> m_runtime;
    std::optional<engine::NullRenderer> m_renderer;
    std::optional<AutoPlayer> m_player;
    bool m_bot;
};

TEST_F(SteadyFrame, TheStartScreenIdlesWithoutAllocating) {
    Start(false);
    RunTo(kIdleWarmUp);
    std::uint64_t total = 0;
    const std::string where = Count(kIdleWarmUp + kIdleFrames, total);
    EXPECT_EQ(total, 0u) << "frame:allocations" << where;
    EXPECT_FALSE(Peaple::peaple.IsLive() && Peaple::peaple->IsStart);
    EXPECT_GT(m_renderer->LastPainted().size(), 0u);
}

TEST_F(SteadyFrame, ARideWithPassesDoorsDiamondsAndFeverAllocatesNothing) {
    Start(true);
    RunTo(kRideFrom);
    ASSERT_TRUE(Peaple::peaple.IsLive());
    const int passes = RunStats::PassesRight() + RunStats::PassesWrong();
    const int diamonds = RunStats::DiamondsPicked();
    const auto colour = Peaple::peaple->color;
    std::uint64_t total = 0;
    const std::string where = Count(kRideTo, total);
    EXPECT_EQ(total, 0u) << "frame:allocations" << where;
    // The stretch held what it is meant to hold, and the picture was gathered.
    ASSERT_TRUE(Peaple::peaple.IsLive());
    EXPECT_FALSE(Peaple::peaple->IsDead);
    EXPECT_GT(RunStats::PassesRight() + RunStats::PassesWrong(), passes + 100);
    EXPECT_GT(RunStats::DiamondsPicked(), diamonds);
    EXPECT_EQ(RunStats::Fevers(), 1);
    EXPECT_NE(Peaple::peaple->color, colour);
    EXPECT_GT(m_renderer->LastDrawList().InstanceCount(), 100u);
}

}  // namespace
