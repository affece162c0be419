#include "engine/render/VisibilitySystem.h"

#include <cmath>

#include "engine/core/Assert.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

// The same arithmetic as Camera::SeesSphere, with the per-camera part done once.
ViewVolume::ViewVolume(const Camera& camera)
    : worldToCamera(camera.WorldToCamera()),
      nearClip(camera.nearClip),
      farClip(camera.farClip),
      orthographic(camera.orthographic) {
    float aspect = camera.Aspect();
    if (orthographic) {
        halfWidth = camera.orthographicSize * aspect;
        halfHeight = camera.orthographicSize;
        return;
    }
    tanY = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    tanX = tanY * aspect;
    normalY = 1.0f / std::sqrt(1.0f + tanY * tanY);
    normalX = 1.0f / std::sqrt(1.0f + tanX * tanX);
}

bool ViewVolume::Touches(glm::vec3 center, float radius) const {
    glm::vec3 cam = glm::vec3(worldToCamera * glm::vec4(center, 1.0f));
    if (cam.z + radius < nearClip || cam.z - radius > farClip) return false;
    if (orthographic)
        return std::fabs(cam.x) <= halfWidth + radius && std::fabs(cam.y) <= halfHeight + radius;
    if ((std::fabs(cam.x) - cam.z * tanX) * normalX > radius) return false;
    if ((std::fabs(cam.y) - cam.z * tanY) * normalY > radius) return false;
    return true;
}

VisibilitySystem::VisibilitySystem(Runtime& runtime) : m_world(runtime.GetWorld()) {
    m_world.AddSystem(Phase::Visibility, *this);
}

VisibilitySystem::~VisibilitySystem() {
    for (Renderer* r : m_renderers) {
        if (r) r->m_system = nullptr;
    }
    m_world.RemoveSystem(*this);
}

VisibilitySystem* VisibilitySystem::For(const Component& component) {
    if (!Runtime::HasCurrent()) return nullptr;
    Runtime& runtime = Runtime::Current();
    if (&runtime.GetWorld() != &component.GetWorld()) return nullptr;
    return &runtime.Service<VisibilitySystem>();
}

void VisibilitySystem::Add(Renderer& renderer) {
    PS_ASSERT(renderer.m_system == nullptr, "a renderer registered twice");
    renderer.m_system = this;
    renderer.m_slot = m_renderers.size();
    m_renderers.push_back(&renderer);
    ++m_count;
}

void VisibilitySystem::Remove(Renderer& renderer) {
    PS_ASSERT(renderer.m_system == this && m_renderers[renderer.m_slot] == &renderer,
              "removing a renderer that is not registered here");
    m_renderers[renderer.m_slot] = nullptr;
    renderer.m_system = nullptr;
    --m_count;
    m_holes = true;
}

void VisibilitySystem::CloseHoles() {
    std::size_t kept = 0;
    for (Renderer* r : m_renderers) {
        if (!r) continue;
        r->m_slot = kept;
        m_renderers[kept++] = r;
    }
    m_renderers.resize(kept);
    m_holes = false;
}

bool VisibilitySystem::Seen(const Renderer& renderer) const {
    if (m_views.empty() || !renderer.IsActiveAndEnabled()) return false;
    BoundingSphere bounds = renderer.WorldBounds();
    for (const ViewVolume& view : m_views) {
        if (view.Touches(bounds.center, bounds.radius)) return true;
    }
    return false;
}

void VisibilitySystem::RunPhase(Phase phase) {
    if (phase != Phase::Visibility) return;
    if (m_holes) CloseHoles();
    m_views.clear();
    for (const Camera* camera : Camera::All())
        m_views.emplace_back(*camera);
    // Hooks may make renderers (appended, tested from next frame) but destroy none before the
    // Destroy phase, so indices stay valid.
    const std::size_t n = m_renderers.size();
    for (std::size_t i = 0; i < n; ++i) {
        Renderer* renderer = m_renderers[i];
        if (!renderer) continue;
        bool seen = Seen(*renderer);
        if (seen == renderer->m_visible) continue;
        renderer->m_visible = seen;
        World::SendVisibility(renderer->Owner(), seen);
    }
}

}  // namespace engine
