/*
 * Keeps the enlisted path modules and followers in two lists and runs them in the world's follower
 * phase. Add and Remove edit the lists while RunPhase walks copies, so members may come and go
 * during a pass. The constructor hooks the system into the world and the destructor unhooks it, so
 * the world must outlive it.
 */
#include "engine/spline/SplineSystem.h"

#include <algorithm>

#include "engine/spline/PathFollower.h"
#include "engine/spline/PathModule.h"

namespace engine {

SplineSystem::SplineSystem(World& world) : m_world(world) {
    m_world.AddSystem(Phase::Followers, *this);
}

SplineSystem::~SplineSystem() {
    m_world.RemoveSystem(*this);
}

SplineSystem* SplineSystem::For(const Component& component) {
    return component.GetWorld().TryService<SplineSystem>();
}

// Adding a follower twice changes nothing; a second entry would step it twice a frame.
void SplineSystem::Add(PathFollower& follower) {
    if (std::find(m_followers.begin(), m_followers.end(), &follower) == m_followers.end()) {
        m_followers.emplace_back(follower);
    }
}

void SplineSystem::Remove(PathFollower& follower) {
    std::erase(m_followers, &follower);
}

void SplineSystem::Add(PathModule& module) {
    if (std::find(m_modules.begin(), m_modules.end(), &module) == m_modules.end())
        m_modules.emplace_back(module);
}

void SplineSystem::Remove(PathModule& module) {
    std::erase(m_modules, &module);
}

void SplineSystem::RunPhase(Phase phase) {
    if (phase != Phase::Followers) return;
    // Rebuilds make objects and callbacks may enable or disable members: walk copies (kept, so a
    // frame allocates nothing).
    std::vector<Ref<PathModule>>& modules = m_modulesWalked;
    modules.assign(m_modules.begin(), m_modules.end());
    for (const Ref<PathModule>& ref : modules) {
        PathModule* module = ref.Get();
        // Checked at its turn, since a rebuild earlier in this walk may have disabled or destroyed
        // this module.
        if (module && module->IsActiveAndEnabled() && module->IsStale()) module->Rebuild();
    }
    const float dt = m_world.GetTime().deltaTime;
    std::vector<Ref<PathFollower>>& followers = m_followersWalked;
    followers.assign(m_followers.begin(), m_followers.end());
    for (const Ref<PathFollower>& ref : followers) {
        PathFollower* follower = ref.Get();
        if (follower && follower->IsActiveAndEnabled()) follower->Step(dt);
    }
    // Drops references whose component is gone, after both walks are done.
    std::erase_if(m_modules, [](const Ref<PathModule>& r) { return !r; });
    std::erase_if(m_followers, [](const Ref<PathFollower>& r) { return !r; });
}

}  // namespace engine
