// One physics step with many trigger volumes that never move (the ropes of a level) and one kinematic
// box (the runner) moving through them at its top speed, sweeping its path each step.
#include <benchmark/benchmark.h>

#include "engine/Runtime.h"
#include "engine/core/Language.h"
#include "engine/layers/EngineComponents.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::GameObject;

constexpr float kStep = 1.0f / 60.0f;
constexpr float kRunnerSpeed = 22.0f;
constexpr float kSpacing = 1.0f;  // between ropes along a row

engine::RuntimeConfig Config() {
    engine::RuntimeConfig config;
    config.assetsRoot = PIPESKATE_ASSETS_DIR;
    config.language = engine::kLanguageEnglish;
    return config;
}

// Ropes in a left and a right row, thin along the path; `moving` of them are carried along (trains,
// doors on tweens) and follow their transforms each step.
void Step(benchmark::State& state) {
    engine::Runtime runtime(Config());
    engine::RegisterEngineComponents(runtime.Registry());
    engine::World& world = runtime.GetWorld();
    const int count = static_cast<int>(state.range(0));
    const int moving = static_cast<int>(state.range(1));
    std::vector<GameObject*> movers;
    for (int i = 0; i < count; ++i) {
        GameObject& rope = world.CreateObject("rope");
        const int pair = i / 2;  // ropes stand in pairs, one each side
        rope.GetTransform().SetPosition({i % 2 ? 2.0f : -2.0f, 1.0f, kSpacing * static_cast<float>(pair)});
        auto& box = rope.AddComponent<engine::BoxCollider>();
        box.SetSize({1.5f, 2.0f, 0.2f});
        box.SetTrigger(true);
        if (i < moving) movers.push_back(&rope);
    }
    GameObject& runner = world.CreateObject("runner");
    runner.AddComponent<engine::BoxCollider>().SetSize({0.5f, 1.0f, 0.5f});
    runner.AddComponent<engine::Body>().SetKinematic(true);
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    physics.Step(kStep);  // the one-time work after loading (the trigger tree is rebuilt) is not a step

    const int pairs = count / 2;
    const float length = std::max(kSpacing * static_cast<float>(pairs), 20.0f);
    float z = 0.0f;
    float sway = 0.0f;
    for (auto _ : state) {
        z += kRunnerSpeed * kStep;
        if (z > length) z -= length;  // back to the start: a jump, not swept
        runner.GetTransform().SetPosition({2.0f, 1.0f, z});
        sway = -sway + 0.01f;
        for (GameObject* m : movers) {
            glm::vec3 p = m->GetTransform().Position();
            m->GetTransform().SetPosition({p.x, p.y + sway, p.z});
        }
        physics.Step(kStep);
    }
    state.counters["triggers"] = static_cast<double>(count);
    state.counters["moving"] = static_cast<double>(moving);
}

BENCHMARK(Step)
    ->ArgNames({"triggers", "moving"})
    ->Args({0, 0})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({10000, 100})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
