// Steps every animator of one world once a frame, in Phase::Followers (see Animator.h for what a
// step does and why it comes there). Path followers run in the same phase; the two move different
// nodes, so their order within it does not matter.
//
// Animators take part from their created hook to their destroyed hook and are stepped in the order
// they were created. Most animators of a level are at rest (a rope's halves before they open): those
// cost nothing; a step walks only the animators that were woken (a state entered, a parameter changed)
// and have not come to rest since.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Animator;

class AnimationSystem final : public WorldService, public System {
public:
    /// Registers for Phase::Followers of the world. Made by World::Service.
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    /// The system of the world that holds this component, made on first use; nullptr when that world
    /// has no services (a bare world of tests).
    static AnimationSystem* For(const Component& component);

    void RunPhase(Phase phase) override;

    /// Animators taking part, at rest or not.
    std::size_t AnimatorCount() const { return m_count; }

private:
    friend class Animator;

    World& m_world;
    // Animators remove themselves in their destroyed hook, so plain pointers stay valid; a removal
    // leaves a hole that the next step closes.
    std::vector<Animator*> m_animators;
    std::vector<Animator*> m_awake;  // the ones with work, stepped in creation order
    std::size_t m_count = 0;
    bool m_holes = false;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Wake(Animator& animator);
};

}  // namespace engine
