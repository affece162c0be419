// A replay leaves nothing of the ride before it. The real game, ridden by the bot, holds as many
// objects, components, bodies, renderers, tweens and timers at the same moment of a later ride as of
// the second one, and every object and component of an old map is gone once the replay has run.
#include <cstddef>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "cli/AutoPlayer.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/VisibilitySystem.h"
#include "engine/tween/TweenManager.h"
#include "game/app/GameManger.h"
#include "support/RuntimeTest.h"

namespace {

// Frames after a map is made at which a ride is looked at: its runner stands on its pipe by then.
constexpr int kLookFrames = 20;
// At most this many frames a ride, result screen included.
constexpr int kRideFrames = 36000;

// What the engine holds at one moment.
struct Census {
    std::size_t objects = 0;
    std::size_t components = 0;
    std::size_t bodies = 0;
    std::size_t renderers = 0;
    std::size_t tweens = 0;
    std::size_t timers = 0;

    bool operator==(const Census&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Census& c) {
    return out << "objects " << c.objects << ", components " << c.components << ", bodies " << c.bodies
               << ", renderers " << c.renderers << ", tweens " << c.tweens << ", timers " << c.timers;
}

// Everything under one map object, held by Refs that read as none once it is destroyed.
struct MapContents {
    std::vector<engine::Ref<engine::GameObject>> objects;
    std::vector<engine::Ref<engine::Component>> components;

    void Collect(engine::GameObject& object) {
        objects.emplace_back(object);
        for (const auto& c : object.Components())
            components.emplace_back(*c);
        for (const auto& child : object.Children())
            Collect(*child);
    }
    std::size_t Alive() const {
        std::size_t n = 0;
        for (const auto& o : objects)
            n += o ? 1 : 0;
        for (const auto& c : components)
            n += c ? 1 : 0;
        return n;
    }
};

class Replay : public test::RuntimeTest {
protected:
    Census Take() {
        Census c;
        c.objects = World().ObjectCount();
        c.components = World().ComponentCount();
        if (auto* physics = Rt().FindService<engine::PhysicsWorld>()) c.bodies = physics->ObjectCount();
        if (auto* visibility = Rt().FindService<engine::VisibilitySystem>())
            c.renderers = visibility->RendererCount();
        c.tweens = static_cast<std::size_t>(engine::TweenManager::Current().RunningCount());
        c.timers = World().TimerCount();
        return c;
    }

    int Loads() { return Rt().GetTrace().Count("level_load"); }

    // Runs frames until the map of ride `ride` (counted from 1) has been made and kLookFrames more.
    bool RunToRide(int ride) {
        for (int f = 0; f < kRideFrames && Loads() < ride; ++f)
            Frames(1);
        if (Loads() < ride) return false;
        Frames(kLookFrames);
        return GameManger::level.IsLive();
    }
};

TEST_F(Replay, LeavesNothingOfTheOldRide) {
    ASSERT_TRUE(Rt().OpenSceneNow("Startup"));
    AutoPlayer bot(Rt());
    bot.SetRides(4);

    std::vector<Census> census;
    std::vector<MapContents> maps;
    for (int ride = 1; ride <= 4; ++ride) {
        SCOPED_TRACE(ride);
        ASSERT_TRUE(RunToRide(ride)) << "ride " << ride << " never started";
        // Once the replay's frame has ended, the map before it is gone with all it held.
        if (ride > 1) {
            EXPECT_EQ(maps.back().Alive(), 0u) << "of the map of ride " << ride - 1;
        }
        census.push_back(Take());
        maps.emplace_back().Collect(*GameManger::level);
    }
    // The first ride fills the pools (diamonds in flight, pickup effects) to what a ride needs;
    // from then on every ride looks the same.
    EXPECT_EQ(census[3], census[1]);
    EXPECT_GT(maps[0].objects.size(), 1000u) << "the map should hold the whole level";
}

}  // namespace
