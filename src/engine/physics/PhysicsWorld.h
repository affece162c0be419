// The physics of one world, on Bullet: gravity, bodies, static and trigger colliders, trigger-entered
// hooks and ray casts. Made on first use (the first Body or collider enabled, or Current()); it steps
// in Phase::Physics once per frame by the frame's scaled delta, one Bullet step with no interpolation,
// so transforms read after the step are the bodies' poses of this frame.
//
// One step:
//   1. every object in physics whose transform changed is moved there (a dynamic one is teleported);
//   2. Bullet advances dynamic bodies, which write their poses back to their transforms;
//   3. each body's solid shape is tested against the trigger volumes, and each trigger on a body
//      against solid colliders, both at the body's new pose and swept from its pose of the previous
//      step, so a fast body cannot cross a thin trigger between two frames unseen;
//   4. for each pair of objects that overlaps now (or crossed during the step) and did not at the end
//      of the previous step, the trigger's object hears OnTriggerEntered(other), then the other hears
//      OnTriggerEntered(trigger's object); pairs go in the order their objects came into physics.
//
// Pairs that are never tested: static with static (a collider without a Body, trigger or not, against
// another such) and trigger with trigger. A trigger that does not move costs nothing per step beyond a
// look at its transform. An object deactivated, or whose Body or collider is disabled, leaves physics at
// once; one asked to be destroyed takes no part from then on (hooks, ray casts) and leaves at the end of
// the frame. A pair is reported once per overlap begin, per pair of objects (whatever the number of
// colliders). A body's colliders are those on its own object: colliders on its children are static.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/World.h"

namespace engine {

class Body;
class Collider;
class GameObject;

/// Every layer, for ray casts.
inline constexpr std::uint32_t kAllLayers = ~0u;
/// Downwards along y, world units per second squared.
inline constexpr float kGravity = 9.81f;

/// The nearest thing a ray met.
struct RayHit {
    glm::vec3 point{0.0f};   ///< where the ray met the surface, in world space
    glm::vec3 normal{0.0f};  ///< unit surface normal there, facing the ray
    float distance = 0.0f;   ///< from the ray's origin, in world units
    GameObject* object = nullptr;
};

/// Whether ray casts see trigger volumes.
enum class TriggerHits { Include, Ignore };

class PhysicsWorld final : public WorldService, public System {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The physics world of the live runtime (made if it does not exist yet), for the game's static
    /// classes.
    static PhysicsWorld& Current();

    /// Advances physics by dt seconds (the frame does this in Phase::Physics); dt <= 0 does nothing.
    /// May run trigger-entered hooks, which may change the scene freely.
    void Step(float dt);
    void RunPhase(Phase phase) override;

    /// The nearest collider on a layer in layerMask (bit 1 << layer) that the ray from origin along
    /// direction (any non-zero length) meets within maxDistance world units. Sees objects where their
    /// transforms are now, also between steps.
    std::optional<RayHit> RayCast(glm::vec3 origin, glm::vec3 direction,
                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                  std::uint32_t layerMask = kAllLayers,
                                  TriggerHits triggers = TriggerHits::Include);

    /// Objects currently in physics (with an enabled Body or collider, active in the hierarchy).
    std::size_t ObjectCount() const;

private:
    friend class Body;
    friend class Collider;
    struct Impl;

    World& m_world;
    std::unique_ptr<Impl> m_impl;

    // Called by the components' enabled and disabled hooks and setters.
    void Add(Body& body);
    void Remove(Body& body);
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Rebuild(GameObject& object);
};

}  // namespace engine
