// Frame time of the real game at the busiest point of the second level, drawn offscreen at 540 x 960
// on the GL renderer (Mesa's llvmpipe with two threads, LP_NUM_THREADS=2 unless set). The bot rides
// the level: a first ride on the null renderer finds the frame of the ride (the start screen left out)
// whose picture holds the most drawn instances; then each measured ride runs to half a second before it
// without drawing, draws kWarmUpFrames untimed (shaders and uploads settle) and times the second around it,
// one iteration a whole frame (every phase of the game, the gathering, the drawing of the scene and the
// interface) finished by the driver. "samples" is the window's multisampling (the game turns it off on a
// software rasteriser); "HeadlessGameFrame" is the same stretch on the null renderer, gathering but drawing
// nothing: the CPU's share.
//
// PIPESKATE_BENCH_SHOT=file.png also writes a picture of the busiest frame, to look at.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <epoxy/gl.h>

#include "OffscreenGl.h"
#include "cli/AutoPlayer.h"
#include "engine/Runtime.h"
#include "engine/layers/EngineComponents.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/CanvasPass.h"
#include "game/Game.h"
#include "game/app/GameManger.h"

namespace {

constexpr glm::ivec2 kScreen{540, 960};
constexpr std::int32_t kLevel = 1002;  // the second level: map 2
constexpr std::uint64_t kLongestRide = std::uint64_t{60} * 180;
constexpr std::uint64_t kMeasuredFrames = 60;
constexpr std::uint64_t kWarmUpFrames = 10;

// The game on a fresh runtime riding the level, with the bot at the controls.
class Ride {
public:
    /// traced: keep the trace in memory (the search of the busiest frame reads it; timed rides don't).
    explicit Ride(bool traced = false) {
        ResetGameStatics();
        GameManger::StartLevelOverride = kLevel;
        engine::RuntimeConfig config;
        config.assetsRoot = PIPESKATE_ASSETS_DIR;
        config.screenSize = kScreen;
        m_runtime.emplace(config);
        engine::RegisterEngineComponents(m_runtime->Registry());
        RegisterGameComponents(m_runtime->Registry());
        if (traced) m_runtime->GetTrace().KeepInMemory();
    }
    ~Ride() {
        m_bot.reset();
        m_runtime.reset();
        ResetGameStatics();
    }
    Ride(const Ride&) = delete;
    Ride& operator=(const Ride&) = delete;

    engine::Runtime& Runtime() { return *m_runtime; }
    /// Opens the start-up scene and seats the bot; call after any renderer is made.
    bool Start() {
        if (!m_runtime->OpenSceneNow("Startup")) return false;
        m_bot.emplace(*m_runtime);
        return true;
    }

private:
    std::optional<engine::Runtime> m_runtime;
    std::optional<AutoPlayer> m_bot;
};

struct Busiest {
    std::uint64_t frame = 0;  // counted from 0
    std::size_t instances = 0;
};

// The frame of the ride whose picture holds the most instances, found once.
const Busiest& BusiestFrame() {
    static const Busiest busiest = [] {
        Busiest found;
        Ride ride(true);
        engine::NullRenderer renderer(ride.Runtime(), true);
        engine::AddCanvasPass(renderer, ride.Runtime());
        if (!ride.Start()) return found;
        for (std::uint64_t frame = 0; frame < kLongestRide; ++frame) {
            ride.Runtime().Frame();
            if (ride.Runtime().GetTrace().Count("ride_start") == 0) continue;  // the start screen
            const std::size_t instances = renderer.LastDrawList().InstanceCount();
            if (instances > found.instances) found = {frame, instances};
            if (ride.Runtime().GetTrace().Count("result_screen") > 0) break;
        }
        return found;
    }();
    return busiest;
}

std::uint64_t FirstMeasuredFrame(const Busiest& busiest) {
    return busiest.frame > kMeasuredFrames / 2 ? busiest.frame - kMeasuredFrames / 2 : 0;
}

// The first frame drawn: the warm-up frames before the measured ones.
std::uint64_t FirstDrawnFrame(const Busiest& busiest) {
    const std::uint64_t first = FirstMeasuredFrame(busiest);
    return first > kWarmUpFrames ? first - kWarmUpFrames : 0;
}

void GlGameFrame(benchmark::State& state) {
    const Busiest& busiest = BusiestFrame();
    if (busiest.instances == 0) {
        state.SkipWithError("the level could not be ridden");
        return;
    }
    Ride ride;
    bench::OffscreenGl gl;
    if (!gl.Open(state, ride.Runtime(), kScreen, static_cast<int>(state.range(0)))) return;
    engine::GlRenderer* renderer = gl.renderer.get();
    if (const char* shot = std::getenv("PIPESKATE_BENCH_SHOT")) renderer->CaptureAt(busiest.frame, shot);
    if (!ride.Start()) {
        state.SkipWithError("the start-up scene could not be opened");
        return;
    }
    const std::uint64_t drawn = FirstDrawnFrame(busiest);
    const std::uint64_t first = FirstMeasuredFrame(busiest);
    renderer->SetDrawing(false);
    for (std::uint64_t frame = 0; frame < drawn; ++frame)
        ride.Runtime().Frame();
    renderer->SetDrawing(true);
    for (std::uint64_t frame = drawn; frame < first; ++frame)
        ride.Runtime().Frame();
    glFinish();
    std::size_t most = 0;
    int draws = 0;
    for (auto _ : state) {
        ride.Runtime().Frame();
        glFinish();
        most = std::max(most, renderer->LastDrawList().InstanceCount());
        draws = std::max(draws, renderer->LastDrawCalls());
    }
    state.counters["frame"] = static_cast<double>(busiest.frame);
    state.counters["instances"] = static_cast<double>(most);
    state.counters["draws"] = draws;  // the most in one measured frame
    state.counters["samples"] = gl.window->Samples();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(renderer->Description());
}
BENCHMARK(GlGameFrame)
    ->ArgName("samples")
    ->Arg(0)
    ->Arg(4)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void HeadlessGameFrame(benchmark::State& state) {
    const Busiest& busiest = BusiestFrame();
    Ride ride;
    engine::NullRenderer renderer(ride.Runtime(), true);
    engine::AddCanvasPass(renderer, ride.Runtime());
    if (!ride.Start()) {
        state.SkipWithError("the start-up scene could not be opened");
        return;
    }
    const std::uint64_t first = FirstMeasuredFrame(busiest);
    for (std::uint64_t frame = 0; frame < first; ++frame)
        ride.Runtime().Frame();
    for (auto _ : state)
        ride.Runtime().Frame();
    state.counters["instances"] = static_cast<double>(renderer.LastDrawList().InstanceCount());
}
BENCHMARK(HeadlessGameFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond);

}  // namespace
