// The visibility pass (Phase::Visibility): for every renderer, whether any active camera sees its
// world bounds, and the became-visible / became-invisible hooks of its object when that changes.
//
// Rules:
// - A renderer counts as seen when it is active and enabled and its bounds touch the view volume of at
//   least one active camera. A disabled renderer, one on an inactive object and one with no camera
//   about are not seen.
// - A renderer starts unseen; the hooks fire only on a change, once per change: visible when it goes
//   from seen by none to seen by some, invisible when the last camera loses it. An object with two
//   renderers hears from each.
// - Renderers are walked in the order they were created. A hook may switch objects on or off (a rope
//   hiding its halves): renderers later in the list see that in the same pass, earlier ones next
//   frame. Renderers made during the pass are first tested next frame.
// - A destroyed renderer leaves without a hook.
//
// Cost: levels hold tens of thousands of renderers, and most rest. A renderer with a bounds radius
// whose transform has not moved sits in a grid along the level; a pass tests only what lies in grid
// cells that touch some camera's view, what was seen at the last pass, and what moves (renderers whose
// transform moved lately, or whose bounds come from their shape). Everything else is out of every view
// and was unseen at the last pass, so testing it would change nothing. A renderer that rests for a
// while after moving goes back into the grid. Once grown, a pass allocates nothing here.
// Of what a pass names, a renderer that is switched off and was unseen stays out of the walk (it would
// stay unseen); when a hook switches it on before the walk reaches its place, it joins there, as the
// whole walk would have tested it then. A watched renderer keeps the bounds it was last tested with
// until its transform moves, in the grid or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/SpatialGrid.h"
#include "engine/core/TransformWatcher.h"
#include "engine/core/World.h"

namespace engine {

class Camera;
class Renderer;

/// A camera's view volume taken at one moment, for many sphere tests against one matrix. Touches
/// answers exactly what Camera::SeesSphere answers for the camera as it stood then.
struct ViewVolume {
    explicit ViewVolume(const Camera& camera);
    bool Touches(glm::vec3 center, float radius) const;

    /// Sets the world box around the volume as Touches sees it for spheres of radius up to reach.
    void Bound(float reach);
    glm::vec3 boxLo{0.0f};  ///< see Bound
    glm::vec3 boxHi{0.0f};

    glm::mat4 worldToCamera{1.0f};
    float nearClip = 0.0f;
    float farClip = 0.0f;
    bool orthographic = false;
    float halfWidth = 0.0f;  ///< orthographic half extents, world units
    float halfHeight = 0.0f;
    float tanX = 0.0f;  ///< perspective: tangents of the half angles and the side planes' normal scales
    float tanY = 0.0f;
    float normalX = 0.0f;
    float normalY = 0.0f;
};

class VisibilitySystem final : public WorldService, public System, public TransformWatcher {
public:
    /// Registers for Phase::Visibility of the world. Made by World::Service.
    explicit VisibilitySystem(World& world);
    ~VisibilitySystem() override;
    VisibilitySystem(const VisibilitySystem&) = delete;
    VisibilitySystem& operator=(const VisibilitySystem&) = delete;

    /// The pass of the world that holds this component, made on first use; nullptr when that world has
    /// no services (a bare world of tests).
    static VisibilitySystem* For(const Component& component);

    void RunPhase(Phase phase) override;
    /// When on, every pass tests every renderer instead of what the grid names: the plain walk the
    /// grid must agree with, for checks.
    void SetExhaustive(bool on) { m_exhaustive = on; }
    void TransformMoved(const Transform& transform, std::uint32_t tag) override;

    /// Renderers taking part (created and not destroyed), whatever their state.
    std::size_t RendererCount() const { return m_count; }
    /// The renderers taking part, in creation order, for drawing backends. An entry is null where a
    /// renderer left since the last pass; in Phase::Render there are none (renderers leave when they
    /// are destroyed, at the end of the frame).
    const std::vector<Renderer*>& Renderers() const { return m_renderers; }

private:
    friend class Renderer;

    World& m_world;
    // Renderers remove themselves in their destroyed hook, so plain pointers stay valid; a removal
    // leaves a hole that the next pass closes, keeping creation order without shifting on each removal.
    std::vector<Renderer*> m_renderers;
    std::vector<ViewVolume> m_views;
    std::size_t m_count = 0;
    bool m_holes = false;

    // What the pass knows of each renderer, by a stable id (Renderer::m_slot is its place in the list).
    struct Record {
        Renderer* renderer = nullptr;  // none: free, or left since the last pass
        std::uint32_t slot = 0;        // Renderer::m_slot
        std::uint32_t cell = 0;
        std::uint32_t mark = 0;        // the pass that last listed it
        std::uint32_t skipped = 0;     // the pass that named it but left it out, being switched off
        std::uint64_t movedFrame = 0;  // the frame it was last heard to move
        bool inGrid = false;
        bool moving = false;   // in m_moving
        bool watched = false;  // its transform tells this pass of moves
        // Whether it is switched on (as its enabled / disabled hooks last said) and whether it was seen
        // at the last pass: Gather reads these without a look at the renderer.
        bool on = false;
        bool visible = false;
        // Its world bounds as Place read them, while its transform has not moved since.
        bool placed = false;
        glm::vec3 placedCenter{0.0f};
        float placedWorldRadius = 0.0f;
        float placedRadius = 0.0f;  // Renderer::BoundsRadius then
    };
    std::vector<Record> m_records;
    std::vector<std::uint32_t> m_idOfSlot;  // record id of m_renderers[slot]
    std::vector<std::uint32_t> m_free;
    std::vector<std::uint32_t> m_left;   // ids freed at the next pass, once no list names them
    std::vector<std::uint32_t> m_fresh;  // added since the last pass
    std::vector<std::uint32_t> m_moved;  // heard to move since the last pass
    std::vector<std::uint32_t> m_moving;
    std::vector<std::uint32_t> m_seen;    // seen at the last pass
    std::vector<std::uint64_t> m_list;    // this pass's renderers to test: slot << 32 | record id
    std::vector<std::uint64_t> m_merged;  // Gather's scratch, swapped with m_list
    SpatialGrid m_grid;
    std::uint32_t m_pass = 0;
    std::size_t m_skips = 0;   // renderers Gather named but left out
    std::size_t m_walked = 0;  // the place in m_list being tested, while m_walking
    bool m_walking = false;
    bool m_exhaustive = false;

    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);
    void CloseHoles();
    void SwitchedOn(Renderer& renderer);
    void SwitchedOff(const Renderer& renderer);
    bool Seen(Record& record) const;
    void Gather();
    void List(std::uint32_t id);
    void Place(std::uint32_t id);
    void StartMoving(std::uint32_t id);
    bool CanRest(const Renderer& renderer) const;
};

}  // namespace engine
