#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Assert.h"

namespace engine {

AnimationSystem::AnimationSystem(Runtime& runtime) : m_world(runtime.GetWorld()) {
    m_world.AddSystem(Phase::Followers, *this);
}

AnimationSystem::~AnimationSystem() {
    for (Animator* a : m_animators) {
        if (a) a->m_system = nullptr;
    }
    m_world.RemoveSystem(*this);
}

AnimationSystem* AnimationSystem::For(const Component& component) {
    if (!Runtime::HasCurrent()) return nullptr;
    Runtime& runtime = Runtime::Current();
    if (&runtime.GetWorld() != &component.GetWorld()) return nullptr;
    return &runtime.Service<AnimationSystem>();
}

void AnimationSystem::Add(Animator& animator) {
    PS_ASSERT(animator.m_system == nullptr, "an animator registered twice");
    animator.m_system = this;
    animator.m_slot = m_animators.size();
    m_animators.push_back(&animator);
    ++m_count;
}

void AnimationSystem::Remove(Animator& animator) {
    PS_ASSERT(animator.m_system == this && m_animators[animator.m_slot] == &animator,
              "removing an animator that is not registered here");
    m_animators[animator.m_slot] = nullptr;
    animator.m_system = nullptr;
    --m_count;
    m_holes = true;
}

void AnimationSystem::RunPhase(Phase phase) {
    if (phase != Phase::Followers) return;
    if (m_holes) {
        std::size_t kept = 0;
        for (Animator* a : m_animators) {
            if (!a) continue;
            a->m_slot = kept;
            m_animators[kept++] = a;
        }
        m_animators.resize(kept);
        m_holes = false;
    }
    const float dt = m_world.GetTime().deltaTime;
    // Steps only move nodes: no hooks run, so the list can't change under the walk.
    for (Animator* a : m_animators) {
        if (a->m_awake && a->IsActiveAndEnabled()) a->Step(dt);
    }
}

}  // namespace engine
