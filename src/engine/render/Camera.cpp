#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Cameras in the order they were enabled; few, so a plain list does.
std::vector<Camera*>& Registered() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

void Camera::VisitFields(FieldVisitor& v) {
    v.Field("fieldOfView", m_fieldOfView);
    v.Field("nearClip", m_nearClip);
    v.Field("farClip", m_farClip);
    v.Field("orthographic", m_orthographic);
    v.Field("orthographicSize", m_orthographicSize);
    v.Field("main", m_main);
    v.Field("depth", m_depth);
}

void Camera::OnEnabled() {
    Registered().push_back(this);
}

void Camera::OnDisabled() {
    std::erase(Registered(), this);
}

Camera* Camera::Main() {
    for (Camera* c : Registered()) {
        if (c->m_main && c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::All() {
    // Kept from call to call, so that asking every frame allocates nothing once it has grown.
    static std::vector<Camera*> out;
    out.clear();
    for (Camera* c : Registered()) {
        if (c->IsActiveAndEnabled()) out.push_back(c);
    }
    // An insertion sort: stable (equal depths keep their order of enabling) and without a buffer.
    for (std::size_t i = 1; i < out.size(); ++i) {
        for (std::size_t j = i; j > 0 && out[j]->m_depth < out[j - 1]->m_depth; --j)
            std::swap(out[j], out[j - 1]);
    }
    return out;
}

glm::vec2 Camera::ScreenSize() const {
    return glm::vec2(GetWorld().ScreenSize());
}

float Camera::Aspect() const {
    glm::vec2 s = ScreenSize();
    return s.y > 0.0f ? s.x / s.y : 1.0f;
}

glm::mat4 Camera::WorldToCamera() const {
    const Transform& t = GetTransform();
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(world);
}

glm::mat4 Camera::Projection() const {
    // Camera space looks along +z; the clip space of the rest of the engine expects the usual
    // right-handed -z, so flip z before a standard projection.
    glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    float aspect = Aspect();
    if (m_orthographic) {
        float h = m_orthographicSize;
        return glm::ortho(-h * aspect, h * aspect, -h, h, m_nearClip, m_farClip) * flip;
    }
    return glm::perspective(glm::radians(m_fieldOfView), aspect, m_nearClip, m_farClip) * flip;
}

glm::vec3 Camera::WorldToScreen(glm::vec3 world) const {
    glm::vec4 cam = WorldToCamera() * glm::vec4(world, 1.0f);
    glm::vec4 clip = Projection() * cam;
    glm::vec2 size = ScreenSize();
    float w = m_orthographic ? 1.0f : clip.w;
    if (std::fabs(w) < 1e-12f) w = 1e-12f;
    glm::vec2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x + 1.0f) * 0.5f * size.x, (ndc.y + 1.0f) * 0.5f * size.y, cam.z};
}

glm::vec3 Camera::ScreenToWorld(glm::vec3 screen) const {
    glm::vec2 size = ScreenSize();
    glm::vec2 ndc(screen.x / size.x * 2.0f - 1.0f, screen.y / size.y * 2.0f - 1.0f);
    glm::vec3 cam;
    if (m_orthographic) {
        cam = {ndc.x * m_orthographicSize * Aspect(), ndc.y * m_orthographicSize, screen.z};
    } else {
        float tanHalf = std::tan(glm::radians(m_fieldOfView) * 0.5f);
        cam = {ndc.x * tanHalf * Aspect() * screen.z, ndc.y * tanHalf * screen.z, screen.z};
    }
    return glm::vec3(glm::inverse(WorldToCamera()) * glm::vec4(cam, 1.0f));
}

Ray Camera::RayThroughScreen(glm::vec2 screen) const {
    glm::vec3 nearPoint = ScreenToWorld({screen.x, screen.y, m_nearClip});
    glm::vec3 farPoint = ScreenToWorld({screen.x, screen.y, m_nearClip + 1.0f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

bool Camera::Sees(glm::vec3 world) const {
    return SeesSphere(world, 0.0f);
}

bool Camera::SeesSphere(glm::vec3 center, float radius) const {
    glm::vec3 cam = glm::vec3(WorldToCamera() * glm::vec4(center, 1.0f));
    if (cam.z + radius < m_nearClip || cam.z - radius > m_farClip) return false;
    float aspect = Aspect();
    if (m_orthographic) {
        return std::fabs(cam.x) <= m_orthographicSize * aspect + radius &&
               std::fabs(cam.y) <= m_orthographicSize + radius;
    }
    // Distance from the side planes through the camera's origin, each with its unit normal.
    float tanY = std::tan(glm::radians(m_fieldOfView) * 0.5f);
    float tanX = tanY * aspect;
    float ny = 1.0f / std::sqrt(1.0f + tanY * tanY);
    float nx = 1.0f / std::sqrt(1.0f + tanX * tanX);
    if ((std::fabs(cam.x) - cam.z * tanX) * nx > radius) return false;
    if ((std::fabs(cam.y) - cam.z * tanY) * ny > radius) return false;
    return true;
}

}  // namespace engine
