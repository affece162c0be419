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
// Cost: levels hold tens of thousands of renderers, so the pass walks a flat list and takes each
// camera's view volume once; a frame allocates nothing here beyond the camera list it asks for.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Runtime.h"
#include "engine/core/World.h"

namespace engine {

class Camera;
class Renderer;

/// A camera's view volume taken at one moment, for many sphere tests against one matrix. Touches
/// answers exactly what Camera::SeesSphere answers for the camera as it stood then.
struct ViewVolume {
    explicit ViewVolume(const Camera& camera);
    bool Touches(glm::vec3 center, float radius) const;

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

class VisibilitySystem final : public RuntimeService, public System {
public:
    /// Registers for Phase::Visibility of the runtime's world. Made by Runtime::Service.
    explicit VisibilitySystem(Runtime& runtime);
    ~VisibilitySystem() override;
    VisibilitySystem(const VisibilitySystem&) = delete;
    VisibilitySystem& operator=(const VisibilitySystem&) = delete;

    /// The pass of the runtime whose world holds this component, made on first use; nullptr when the
    /// component lives in another world (a scratch world of content checks).
    static VisibilitySystem* For(const Component& component);

    void RunPhase(Phase phase) override;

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

    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);
    void CloseHoles();
    bool Seen(const Renderer& renderer) const;
};

}  // namespace engine
