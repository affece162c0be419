/*
 * Keeps two lists: the animators taking part, in creation order, and those with work, m_awake. Add
 * or a later Wake puts an animator into m_awake, RunPhase steps it there once per frame, and it
 * leaves when it comes to rest or Remove takes it out. m_slot is its index in the first list, and
 * m_listed is true exactly while it stands in the second.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Assert.h"

namespace engine {

AnimationSystem::AnimationSystem(World& world) : m_world(world) {
    m_world.AddSystem(Phase::Followers, *this);
}

AnimationSystem::~AnimationSystem() {
    // Animators may outlive the system; with m_system null their destroyed hook does not call into
    // it.
    for (Animator* a : m_animators) {
        if (a) a->m_system = nullptr;
    }
    m_world.RemoveSystem(*this);
}

AnimationSystem* AnimationSystem::For(const Component& component) {
    return component.GetWorld().TryService<AnimationSystem>();
}

void AnimationSystem::Add(Animator& animator) {
    PS_ASSERT(animator.m_system == nullptr, "an animator registered twice");
    animator.m_system = this;
    animator.m_slot = m_animators.size();
    m_animators.push_back(&animator);
    ++m_count;
    // An animator given its controller before it was created is awake already but stands in no
    // list yet.
    if (animator.m_awake) Wake(animator);
}

void AnimationSystem::Wake(Animator& animator) {
    if (animator.m_listed) return;
    animator.m_listed = true;
    m_awake.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    PS_ASSERT(animator.m_system == this && m_animators[animator.m_slot] == &animator,
              "removing an animator that is not registered here");
    m_animators[animator.m_slot] = nullptr;
    animator.m_system = nullptr;
    if (animator.m_listed) {
        std::erase(m_awake, &animator);
        animator.m_listed = false;
    }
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
    // Woken in any order, stepped in the order of creation (slots keep it through closed holes).
    std::sort(m_awake.begin(), m_awake.end(),
              [](const Animator* a, const Animator* b) { return a->m_slot < b->m_slot; });
    // Steps only move nodes: no hooks run, and an animator woken by its own step is listed already.
    std::size_t kept = 0;
    for (Animator* a : m_awake) {
        // A disabled animator stays listed without being stepped, so it resumes where it stopped.
        if (a->m_awake && a->IsActiveAndEnabled()) a->Step(dt);
        if (a->m_awake) {
            m_awake[kept++] = a;
        } else {
            a->m_listed = false;
        }
    }
    m_awake.resize(kept);
}

}  // namespace engine
