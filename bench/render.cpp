// Frame time of the OpenGL renderer on a level-sized scene, offscreen at 540 x 960 on Mesa's llvmpipe
// with two threads (LP_NUM_THREADS=2 unless set): 20 tubes in two rows of pipes, 2,000 ropes of two
// halves across them (4,000 instanced boxes), a trail and a spark burst, seen from the chase camera's
// place. One iteration is one whole frame (the world's phases, the gathering, the drawing) finished
// by the driver, with or without multisampling, and with the level or only the sky. "HeadlessFrame" is the
// same frame on the null renderer, gathering the scene but drawing nothing: the CPU's share.
//
// PIPESKATE_BENCH_SHOT=file.png also writes a picture of the scene, to look at.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "OffscreenGl.h"
#include "engine/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/layers/EngineComponents.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Trail.h"
#include "engine/spline/PathInput.h"
#include "engine/spline/Spline.h"
#include "engine/spline/TubeMesh.h"
#include "engine/ui/CanvasPass.h"

namespace {

constexpr glm::ivec2 kScreen{540, 960};
constexpr int kPipesPerRow = 10;
constexpr float kPipeLength = 50.0f;
constexpr int kRopePairs = 2000;

engine::RuntimeConfig Config() {
    engine::RuntimeConfig config;
    config.assetsRoot = PIPESKATE_ASSETS_DIR;
    config.screenSize = kScreen;
    return config;
}

// Two rows of pipes winding gently ahead, ropes across them in four colours, the runner's trail.
void BuildLevel(engine::Runtime& runtime) {
    engine::World& world = runtime.GetWorld();
    engine::GameObject& rig = world.CreateObject("camera");
    rig.GetTransform().SetPosition({0.0f, 4.5f, -9.0f});
    rig.GetTransform().SetLocalEulerAngles({14.0f, 0.0f, 0.0f});
    auto& camera = rig.AddComponent<engine::Camera>();
    camera.SetMain(true);
    camera.SetFarClip(300.0f);

    const std::vector<std::shared_ptr<engine::Material>> paints = {
        std::make_shared<engine::Material>("yellow", engine::ColorFromBytes(255, 204, 0)),
        std::make_shared<engine::Material>("pink", engine::ColorFromBytes(255, 80, 160)),
        std::make_shared<engine::Material>("cyan", engine::ColorFromBytes(0, 200, 230)),
        std::make_shared<engine::Material>("green", engine::ColorFromBytes(90, 220, 80))};
    const auto pipePaint = std::make_shared<engine::Material>("pipe", engine::ColorFromBytes(235, 240, 250));

    for (int row = 0; row < 2; ++row) {
        const float x = row == 0 ? -2.2f : 2.2f;
        for (int p = 0; p < kPipesPerRow; ++p) {
            const float z0 = static_cast<float>(p) * kPipeLength;
            engine::GameObject& track = world.CreateObject("track");
            auto& spline = track.AddComponent<engine::Spline>();
            std::vector<glm::vec3> points;
            for (int k = 0; k <= 5; ++k) {
                const float z = z0 + static_cast<float>(k) * kPipeLength / 5.0f;
                points.push_back({x + 0.8f * std::sin(z * 0.05f + static_cast<float>(row)),
                                  0.6f * std::sin(z * 0.03f), z});
            }
            spline.SetPoints(points);
            engine::GameObject& tube = world.CreateObject("tube");
            tube.AddComponent<engine::PathInput>().SetSpline(spline);
            auto& mesh = tube.AddComponent<engine::TubeMesh>();
            mesh.SetRadius(0.5f);
            mesh.SetSides(16);
            mesh.SetPieceLength(10.0f);
            mesh.SetRingSpacing(1.0f);
            mesh.Rebuild();
            for (engine::GameObject* piece : mesh.Outputs())
                piece->GetComponent<engine::ModelRenderer>()->SetSharedMaterial(pipePaint);
        }
    }
    for (int i = 0; i < kRopePairs; ++i) {
        const float x = (i % 2 == 0) ? -2.2f : 2.2f;
        const int pair = i / 2;
        const float z = 3.0f + static_cast<float>(pair) * 0.5f;
        engine::GameObject& rope = world.CreateObject("rope");
        rope.GetTransform().SetPosition({x + 0.8f * std::sin(z * 0.05f + (i % 2 == 0 ? 0.0f : 1.0f)),
                                         0.6f * std::sin(z * 0.03f) + 1.1f, z});
        for (float side : {-0.5f, 0.5f}) {
            engine::GameObject& half = world.CreateObject("half", &rope);
            half.GetTransform().SetLocalPosition({side * 0.9f, 0.0f, 0.0f});
            half.GetTransform().SetLocalScale({0.9f, 0.12f, 0.12f});
            auto& r = half.AddComponent<engine::ModelRenderer>();
            r.SetShape(engine::ModelShape::Box);
            r.SetSharedMaterial(paints[static_cast<std::size_t>(i / 16) % paints.size()]);
            r.SetBoundsRadius(0.9f);
        }
    }
    engine::GameObject& runner = world.CreateObject("runner");
    runner.GetTransform().SetPosition({-2.2f, 1.0f, 2.0f});
    auto& body = runner.AddComponent<engine::ModelRenderer>();
    body.SetShape(engine::ModelShape::Sphere);
    body.SetSharedMaterial(paints[1]);
    auto& trail = runner.AddComponent<engine::Trail>();
    trail.SetWidth(0.3f);
    trail.SetTime(0.6f);
    trail.SetColor({1.0f, 0.4f, 0.8f, 0.8f});
    engine::GameObject& gem = world.CreateObject("gem");
    gem.GetTransform().SetPosition({2.2f, 1.6f, 8.0f});
    gem.GetTransform().SetLocalScale(glm::vec3(0.8f));
    auto& gemRenderer = gem.AddComponent<engine::ModelRenderer>();
    gemRenderer.SetShape(engine::ModelShape::Diamond);
    gemRenderer.SetSharedMaterial(paints[2]);
    auto& sparks = gem.AddComponent<engine::ParticleEmitter>();
    sparks.SetSize(0.25f);
    sparks.SetSpeed(1.5f);
    sparks.SetLifetime(1.0f);
    sparks.SetRate(60.0f);
    sparks.SetColor({1.0f, 1.0f, 0.7f, 1.0f});
}

// The runner moves along the left row, so the trail and the frame's data keep changing.
void Step(engine::Runtime& runtime, int frame) {
    if (engine::GameObject* runner = runtime.GetWorld().FindActive("runner")) {
        const float z = 2.0f + 0.2f * static_cast<float>(frame % 50);
        runner->GetTransform().SetPosition({-2.2f + 0.8f * std::sin(z * 0.05f), 1.0f, z});
    }
    runtime.Frame();
}

void GlFrame(benchmark::State& state) {
    engine::Runtime runtime(Config());
    engine::RegisterEngineComponents(runtime.Registry());
    bench::OffscreenGl gl;
    if (!gl.Open(state, runtime, kScreen, static_cast<int>(state.range(0)))) return;
    engine::GlRenderer* renderer = gl.renderer.get();
    if (state.range(1) != 0) {
        BuildLevel(runtime);
        if (const char* shot = std::getenv("PIPESKATE_BENCH_SHOT")) renderer->CaptureAt(30, shot);
    } else {
        // The fixed part of a frame: clearing and the sky over the whole picture, nothing else.
        runtime.GetWorld().CreateObject("camera").AddComponent<engine::Camera>().SetMain(true);
    }
    int frame = 0;
    for (; frame < 31; ++frame)
        Step(runtime, frame);  // uploads, and the trail grows
    glFinish();
    for (auto _ : state) {
        Step(runtime, frame++);
        glFinish();
    }
    state.counters["instances"] = static_cast<double>(renderer->LastDrawList().InstanceCount());
    state.counters["draws"] = renderer->LastDrawCalls();
    state.counters["samples"] = gl.window->Samples();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(renderer->Description());
}
BENCHMARK(GlFrame)
    ->ArgNames({"samples", "level"})
    ->Args({4, 1})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void HeadlessFrame(benchmark::State& state) {
    engine::Runtime runtime(Config());
    engine::RegisterEngineComponents(runtime.Registry());
    engine::NullRenderer renderer(runtime, true);
    engine::AddCanvasPass(renderer, runtime);
    BuildLevel(runtime);
    int frame = 0;
    for (; frame < 31; ++frame)
        Step(runtime, frame);
    for (auto _ : state) {
        Step(runtime, frame++);
    }
    state.counters["instances"] = static_cast<double>(renderer.LastDrawList().InstanceCount());
}
BENCHMARK(HeadlessFrame)->Unit(benchmark::kMillisecond);

}  // namespace
