// The ride at scale: a generated level whose right row (the runner's) holds N ropes, one every
// 3 units, the runner riding through them at 10 units a second; every rope is culled by its distance
// each frame, drops 0.1 s after its pass and is switched off a second later. 3,600 fixed steps are
// timed; start-up and the level's build are not.
//
// Next to it, in the same run, the floor the ride is held to: the same N ropes as plain resting
// trigger volumes and one runner body moving through them, nothing else. And the level's build on its
// own, from opening the start-up scene until the map stands with its runner and its first step ran.
//
// Goals (one run): the ride frame at 10,000 ropes costs at most 1.5 times the frame at 1,000; at 1,000
// at most 4 times the floor; 100,000 ropes ride and build; the build at 10,000 at most 12 times the
// build at 1,000, and under 2 s at 100,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/core/Language.h"
#include "engine/input/TapScript.h"
#include "engine/layers/EngineComponents.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "game/Game.h"
#include "game/ride/Peaple.h"
#include "support/GeneratedMap.h"

namespace {

using nlohmann::json;

constexpr float kRowOffset = 1.75f;
constexpr float kRopeSpacing = 3.0f;
constexpr float kRopeOffset = 3.0f;
constexpr int kRopesPerPipe = 2000;  // within what one object-creation module makes
constexpr float kRunnerSpeed = 10.0f;
// The start tap; the frames before the timing starts let the ride get going.
constexpr int kTapFrame = 5;
constexpr int kSettleFrames = 30;
// Timed frames: a minute of play, 120 rope passes.
constexpr int kFrames = 3600;
// The map is made within a few frames of the start-up scene; more means something is wrong.
constexpr int kMostBuildFrames = 60;

// A copy of the shipped content whose first level is a generated one: the right row holds `ropes`
// ropes of the runner's colour on pipes of up to kRopesPerPipe ropes; the left row one bare pipe as
// long as the level.
class GeneratedAssets {
public:
    explicit GeneratedAssets(int ropes) {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("pipeskate-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::copy(PIPESKATE_ASSETS_DIR, m_path, std::filesystem::copy_options::recursive);
        std::ofstream(m_path / "Prefab" / "Map" / "map1.json") << MapJson(ropes).dump();
    }
    ~GeneratedAssets() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    GeneratedAssets(const GeneratedAssets&) = delete;
    GeneratedAssets& operator=(const GeneratedAssets&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;

    static json MapJson(int ropes) {
        json right = json::array();
        float z = 0.0f;
        for (int i = 0, left = ropes; left > 0; ++i) {
            const int count = std::min(left, kRopesPerPipe);
            // Half a spacing past the last rope, so the count does not hang on rounding at the end.
            const float length = kRopeOffset + kRopeSpacing * (static_cast<float>(count) - 0.5f);
            right.push_back(
                test::StraightPipe('R', i, kRowOffset, z, z + length,
                                   test::PipeRopes{kRopeOffset, kRopeSpacing, {{0, count - 1, 0}}}));
            z += kRopeOffset + kRopeSpacing * static_cast<float>(count);
            left -= count;
        }
        json leftRow = json::array({test::StraightPipe('L', 0, -kRowOffset, 0.0f, z, std::nullopt)});
        return test::MapObject(std::move(right), std::move(leftRow));
    }
};

engine::RuntimeConfig Config(const std::filesystem::path& assets) {
    engine::RuntimeConfig config;
    config.assetsRoot = assets;
    config.language = engine::kLanguageEnglish;
    return config;
}

// One game on the generated level, built as far as the map with its runner and one step after it.
class GeneratedRide {
public:
    explicit GeneratedRide(const GeneratedAssets& assets) {
        ResetGameStatics();
        m_runtime = std::make_unique<engine::Runtime>(Config(assets.Path()));
        engine::RegisterEngineComponents(m_runtime->Registry());
        RegisterGameComponents(m_runtime->Registry());
        const std::string taps = std::to_string(kTapFrame) + " tap\n";
        m_runtime->SetTapScript(*engine::TapScript::Parse(taps, "bench", m_runtime->ScreenSize(), nullptr));
    }
    ~GeneratedRide() {
        m_runtime.reset();
        ResetGameStatics();
    }
    GeneratedRide(const GeneratedRide&) = delete;
    GeneratedRide& operator=(const GeneratedRide&) = delete;

    /// Opens the start-up scene and runs frames until the runner stands on the map, then one more.
    bool Build() {
        if (!m_runtime->OpenSceneNow("Startup")) return false;
        for (int i = 0; i < kMostBuildFrames; ++i) {
            m_runtime->Frame();
            if (Peaple::peaple.IsLive()) {
                m_runtime->Frame();
                return true;
            }
        }
        return false;
    }
    engine::Runtime& Get() { return *m_runtime; }

private:
    std::unique_ptr<engine::Runtime> m_runtime;
};

void RideFrame(benchmark::State& state) {
    const int ropes = static_cast<int>(state.range(0));
    GeneratedAssets assets(ropes);
    GeneratedRide ride(assets);
    if (!ride.Build()) {
        state.SkipWithError("the generated level could not be built");
        return;
    }
    engine::Runtime& runtime = ride.Get();
    while (runtime.GetWorld().GetTime().frameCount < static_cast<std::uint64_t>(kSettleFrames))
        runtime.Frame();
    for (auto _ : state)
        runtime.Frame();
    const Peaple* runner = Peaple::peaple.Get();
    if (!runner || !runner->IsStart || runner->IsDead) state.SkipWithError("the runner was not riding");
    state.counters["ropes"] = ropes;
    state.counters["components"] = static_cast<double>(runtime.GetWorld().ComponentCount());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The floor: the same ropes as trigger boxes that rest (no body, no renderer, no game) and the runner's
// kinematic box moving through them at the ride's speed.
void PhysicsFloor(benchmark::State& state) {
    const int ropes = static_cast<int>(state.range(0));
    engine::Runtime runtime(Config(PIPESKATE_ASSETS_DIR));
    engine::RegisterEngineComponents(runtime.Registry());
    engine::World& world = runtime.GetWorld();
    for (int i = 0; i < ropes; ++i) {
        engine::GameObject& rope = world.CreateObject("rope");
        rope.GetTransform().SetPosition(
            {kRowOffset, 0.0f, kRopeOffset + kRopeSpacing * static_cast<float>(i)});
        auto& box = rope.AddComponent<engine::BoxCollider>();
        box.SetCenter({0.0f, 1.4f, 0.0f});
        box.SetSize({3.0f, 2.4f, 0.2f});
        box.SetTrigger(true);
    }
    engine::GameObject& runner = world.CreateObject("runner");
    runner.AddComponent<engine::Body>().SetKinematic(true);
    auto& box = runner.AddComponent<engine::BoxCollider>();
    box.SetCenter({0.0f, 1.4f, 0.0f});
    box.SetSize({0.8f, 1.8f, 1.2f});
    float z = 0.0f;
    for (int i = 0; i < kSettleFrames; ++i)
        runtime.Frame();
    for (auto _ : state) {
        z += kRunnerSpeed * static_cast<float>(engine::kFixedStep);
        runner.GetTransform().SetPosition({kRowOffset, 0.0f, z});
        runtime.Frame();
    }
    state.counters["ropes"] = ropes;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The level's build: start-up scene, game scene, map, ropes and runner, and the first step after them.
void LevelBuild(benchmark::State& state) {
    const int ropes = static_cast<int>(state.range(0));
    GeneratedAssets assets(ropes);
    for (auto _ : state) {
        state.PauseTiming();
        auto ride = std::make_unique<GeneratedRide>(assets);
        state.ResumeTiming();
        if (!ride->Build()) {
            state.SkipWithError("the generated level could not be built");
            return;
        }
        state.PauseTiming();
        ride.reset();
        state.ResumeTiming();
    }
    state.counters["ropes"] = ropes;
}

BENCHMARK(PhysicsFloor)
    ->ArgName("ropes")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RideFrame)->ArgName("ropes")->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(kFrames)->Unit(
    benchmark::kMicrosecond);
BENCHMARK(LevelBuild)
    ->ArgName("ropes")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
