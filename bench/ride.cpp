// One frame of a ride: the whole game (map, pipes, ropes, runner, HUD, camera, visibility) on a
// generated level with many ropes, the runner riding through them; next to it, one frame of a bare
// world that holds only the physics of the same ropes (a kinematic body and a trigger box each) and
// a runner box moving through them at the same speed. The difference is what the game adds on top
// of its trigger volumes; how each grows from 1,000 to 10,000 ropes says what a frame's cost
// follows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/core/Language.h"
#include "engine/input/TapScript.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "game/Game.h"
#include "game/ride/Peaple.h"

namespace {

using nlohmann::json;

constexpr float kRowOffset = 1.75f;
constexpr float kRopeSpacing = 1.25f;
constexpr float kRopeOffset = 1.0f;
constexpr int kRopesPerPipe = 2000;  // within what one object-creation module makes
constexpr float kRunnerSpeed = 10.0f;
// Frames before measuring: the scene, the map and its ropes are made, the start tap is given.
constexpr int kSettleFrames = 90;
// Measured frames: short enough that the runner is still on its first pipe at the end (it rides
// 10 units a second and the shortest first pipe is 625 units long).
constexpr int kFrames = 1500;

// A copy of the shipped content whose first level is a generated one: two straight rows of pipes,
// side by side, `ropes` ropes in all, every one of the runner's colour.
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

    static json Pipe(const std::string& row, int index, float z0, int ropes) {
        const std::string name = row.substr(0, 1) + std::to_string(index);
        const std::string path = row + "/" + name;
        const float x = row == "rightPipe" ? kRowOffset : -kRowOffset;
        // Half a spacing past the last rope, so the count does not hang on rounding at the end.
        const float length = kRopeOffset + kRopeSpacing * (static_cast<float>(ropes) - 0.5f);
        json spline = {{"type", "Spline"}, {"points", {{x, 0, z0}, {x, 0, z0 + length}}}};
        json input = {{"type", "PathInput"}, {"spline", path}};
        json tube = {{"type", "TubeMesh"}, {"radius", 0.45},   {"sides", 10},
                     {"pieceLength", 10},  {"ringSpacing", 1}, {"material", "Materials/pipe"}};
        json pipe = {{"type", "Pipe"},
                     {"cgo", path + "/ropes"},
                     {"spline", path},
                     {"SplinePath", path},
                     {"colorList", {{0, ropes - 1, 0}}}};
        json creator = {{"type", "ObjectCreator"},
                        {"input", path},
                        {"template", "Prefab/Rope/rope"},
                        {"spacing", kRopeSpacing},
                        {"offset", kRopeOffset}};
        return {{"name", name},
                {"components", json::array({spline, input, tube, pipe})},
                {"children", json::array({json{{"name", "ropes"}, {"components", json::array({creator})}}})}};
    }

    static json MapJson(int ropes) {
        json rows = json::array();
        for (const std::string row : {"rightPipe", "leftPipe"}) {
            json pipes = json::array();
            int left = ropes / 2;
            float z = 0.0f;
            for (int i = 0; left > 0; ++i) {
                const int count = std::min(left, kRopesPerPipe);
                pipes.push_back(Pipe(row, i, z, count));
                z += kRopeOffset + kRopeSpacing * static_cast<float>(count);
                left -= count;
            }
            rows.push_back({{"name", row}, {"children", pipes}});
        }
        json map = {{"type", "Map"}, {"leftPipe", "leftPipe"}, {"rightPipe", "rightPipe"}};
        return {{"name", "map1"}, {"components", json::array({map})}, {"children", rows}};
    }
};

engine::RuntimeConfig Config(const std::filesystem::path& assets) {
    engine::RuntimeConfig config;
    config.assetsRoot = assets;
    config.language = engine::kLanguageEnglish;
    return config;
}

void RideFrame(benchmark::State& state) {
    const int ropes = static_cast<int>(state.range(0));
    GeneratedAssets assets(ropes);
    ResetGameStatics();
    {
        engine::Runtime runtime(Config(assets.Path()));
        RegisterGameComponents(runtime.Registry());
        runtime.SetTapScript(*engine::TapScript::Parse("5 tap\n", "bench", runtime.ScreenSize(), nullptr));
        if (!runtime.OpenSceneNow("Startup")) {
            state.SkipWithError("the start-up scene could not be opened");
            return;
        }
        for (int i = 0; i < kSettleFrames; ++i)
            runtime.Frame();
        for (auto _ : state)
            runtime.Frame();
        const Peaple* runner = Peaple::peaple.Get();
        if (!runner || !runner->IsStart || runner->IsDead) state.SkipWithError("the runner was not riding");
        state.counters["ropes"] = ropes;
        state.counters["components"] = static_cast<double>(runtime.GetWorld().ComponentCount());
    }
    ResetGameStatics();
}

// The ropes' physics alone, laid out as in the generated level, and a runner box riding the right row.
void BarePhysicsFrame(benchmark::State& state) {
    const int ropes = static_cast<int>(state.range(0));
    engine::Runtime runtime(Config(PIPESKATE_ASSETS_DIR));
    engine::World& world = runtime.GetWorld();
    for (int i = 0; i < ropes; ++i) {
        engine::GameObject& rope = world.CreateObject("rope");
        const int pair = i / 2;
        const float z = kRopeOffset + kRopeSpacing * static_cast<float>(pair);
        rope.GetTransform().SetPosition({i % 2 ? -kRowOffset : kRowOffset, 0.0f, z});
        engine::Body& body = rope.AddComponent<engine::Body>();
        body.SetKinematic(true);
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
}

BENCHMARK(RideFrame)->ArgName("ropes")->Arg(1000)->Arg(10000)->Iterations(kFrames)->Unit(
    benchmark::kMicrosecond);
BENCHMARK(BarePhysicsFrame)
    ->ArgName("ropes")
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
