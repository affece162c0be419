// One Tweens phase with 10,000 tweens running, one on each of 10,000 objects, in the mix a level
// makes: moves, height bobs, scales, full-angle and shortest-way turns, paths, plain values and
// property tweens, on scaled and unscaled time. Every tween loops without end, so each iteration
// steps the same set.
#include <benchmark/benchmark.h>

#include <vector>

#include <glm/glm.hpp>

#include "engine/Runtime.h"
#include "engine/core/Component.h"
#include "engine/core/Language.h"
#include "engine/layers/EngineComponents.h"
#include "engine/tween/TweenManager.h"

namespace {

constexpr int kTweens = 10000;

// Something with a float to fade, like an image's alpha.
class Fader : public engine::Component {
public:
    float alpha = 0.0f;
};

void BM_TweensPhase(benchmark::State& state) {
    engine::RuntimeConfig config;
    config.assetsRoot = PIPESKATE_ASSETS_DIR;
    config.language = engine::kLanguageEnglish;
    engine::Runtime runtime(config);
    engine::RegisterEngineComponents(runtime.Registry());
    engine::World& world = runtime.GetWorld();
    engine::TweenManager& tweens = runtime.Service<engine::TweenManager>();

    float sink = 0.0f;
    const std::vector<glm::vec3> flight = {{0, 0, 0}, {1, 2, 1}, {2, 3, 2}, {3, 3.5f, 3},
                                           {4, 3, 4}, {5, 2, 5}, {6, 0, 6}};
    for (int i = 0; i < kTweens; ++i) {
        engine::GameObject& object = world.CreateObject("tweened");
        const float f = static_cast<float>(i);
        object.GetTransform().SetPosition({f, 0.0f, -f});
        engine::TweenDef def;
        def.ease = i % 2 == 0 ? engine::Ease::Linear : engine::Ease::QuadraticInOut;
        def.loops = -1;
        def.timeBase = i % 5 == 0 ? engine::TimeBase::Unscaled : engine::TimeBase::Scaled;
        if (i % 3 == 0) def.id = object;
        const float seconds = 0.5f + static_cast<float>(i % 7) * 0.25f;
        switch (i % 8) {
            case 0:
                tweens.Move(object, {f, 5.0f, f}, seconds, std::move(def));
                break;
            case 1:
                tweens.MoveHeight(object, 0.5f, seconds, std::move(def));
                break;
            case 2:
                tweens.Scale(object, {0.7f, 0.7f, 0.7f}, seconds, std::move(def));
                break;
            case 3:
                tweens.Rotate(object, {0.0f, 360.0f, 0.0f}, engine::RotationMode::FullAngle, seconds,
                              std::move(def));
                break;
            case 4:
                tweens.Rotate(object, {0.0f, 90.0f, 45.0f}, engine::RotationMode::Shortest, seconds,
                              std::move(def));
                break;
            case 5:
                tweens.MovePath(object, flight, seconds, std::move(def));
                break;
            case 6:
                tweens.Value(
                    0.0f, 1.0f, [&sink](float v) { sink += v; }, seconds, std::move(def));
                break;
            default: {
                Fader& fader = object.AddComponent<Fader>();
                tweens.Property(
                    fader, [&fader] { return fader.alpha; }, [&fader](float v) { fader.alpha = v; }, 1.0f,
                    seconds, std::move(def));
                break;
            }
        }
    }
    runtime.Frame();  // the tweens start and the clock has a frame's delta

    for (auto _ : state) {
        tweens.RunPhase(engine::Phase::Tweens);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * kTweens);
    state.counters["tweens"] = static_cast<double>(tweens.RunningCount());
}
BENCHMARK(BM_TweensPhase)->Unit(benchmark::kMicrosecond);

}  // namespace
