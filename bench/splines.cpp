// Nearest-point queries on a long, winding spline of 100 control points: the runner asks this of
// every pipe of the other row at each tap, and springs once per launch.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/World.h"
#include "engine/spline/Spline.h"

namespace {

struct Track {
    engine::World world;
    engine::Spline* spline = nullptr;
    std::vector<glm::vec3> queries;

    explicit Track(int points) {
        std::mt19937 random(42);
        std::uniform_real_distribution<float> turn(-6.0f, 6.0f);
        std::vector<glm::vec3> controls;
        glm::vec3 at(0.0f);
        for (int i = 0; i < points; ++i) {
            controls.push_back(at);
            at += glm::vec3(turn(random), turn(random) * 0.3f, 8.0f);
        }
        spline = &world.CreateObject("track").AddComponent<engine::Spline>();
        spline->SetPoints(controls);
        spline->Rebuild();
        // Places a runner could be at: near the track, mostly within jumping reach of it.
        std::uniform_real_distribution<float> along(0.0f, 1.0f);
        std::uniform_real_distribution<float> off(-8.0f, 8.0f);
        for (int i = 0; i < 1024; ++i) {
            queries.push_back(spline->PointAt(along(random)) +
                              glm::vec3(off(random), off(random), off(random)));
        }
    }
};

void NearestPercent(benchmark::State& state) {
    Track track(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.spline->NearestPercent(track.queries[i]));
        i = (i + 1) & 1023;
    }
    state.counters["length"] = static_cast<double>(track.spline->Length());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NearestPercent)->Arg(100)->Arg(10);

// The follower's per-frame question, for comparison.
void FrameAtDistance(benchmark::State& state) {
    Track track(100);
    const float length = track.spline->Length();
    float d = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.spline->FrameAtDistance(d));
        d += 0.37f;
        if (d > length) d -= length;
    }
}
BENCHMARK(FrameAtDistance);

}  // namespace
