// The spline layer's part of the frame. In Phase::Followers it does two things, in this order:
// 1. brings every path module up to date: a module whose input spline was replaced, or whose spline's
//    points changed, since its last build rebuilds now (and announces it);
// 2. moves every path follower by its speed times the frame's game-time step and places its object.
// Modules go first so that a follower sees this frame's tracks. Each list runs in the order its
// members were enabled, over a snapshot: members enabled during the pass start next frame.
//
// Only active and enabled components take part. One system serves one world; components reach it
// through For(), made on first use.
#pragma once

#include <vector>

#include "engine/core/World.h"

namespace engine {

class PathFollower;
class PathModule;

class SplineSystem final : public WorldService, public System {
public:
    explicit SplineSystem(World& world);
    ~SplineSystem() override;
    SplineSystem(const SplineSystem&) = delete;
    SplineSystem& operator=(const SplineSystem&) = delete;

    /// The system of the world that holds this component, made on first use; nullptr when that world
    /// has no services (a bare world of tests).
    static SplineSystem* For(const Component& component);

    void RunPhase(Phase phase) override;

    void Add(PathFollower& follower);
    void Remove(PathFollower& follower);
    void Add(PathModule& module);
    void Remove(PathModule& module);

private:
    World& m_world;
    std::vector<Ref<PathFollower>> m_followers;
    std::vector<Ref<PathModule>> m_modules;
    std::vector<Ref<PathFollower>> m_followersWalked;  // the frame's copies, kept for their storage
    std::vector<Ref<PathModule>> m_modulesWalked;
};

}  // namespace engine
