// A camera: where the scene is seen from, and the conversions between world and screen.
//
// The camera looks along its object's forward axis (+z) with its up axis (+y) up. Screen points are
// pixels with the origin at the bottom-left corner and y up; their z is the distance in front of the
// camera along its forward axis, in world units.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit length
};

class Camera : public Component {
public:
    /// Vertical field of view in degrees (perspective cameras).
    float FieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
    float NearClip() const { return m_nearClip; }
    void SetNearClip(float distance) { m_nearClip = distance; }
    float FarClip() const { return m_farClip; }
    void SetFarClip(float distance) { m_farClip = distance; }
    bool Orthographic() const { return m_orthographic; }
    void SetOrthographic(bool orthographic) { m_orthographic = orthographic; }
    /// Half the view's height in world units (orthographic cameras).
    float OrthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float halfHeight) { m_orthographicSize = halfHeight; }
    /// The main camera is the one the game's conversions use; the first active one marked main wins.
    bool IsMain() const { return m_main; }
    void SetMain(bool main) { m_main = main; }
    /// Cameras draw in ascending depth.
    float Depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }

    void VisitFields(FieldVisitor& v) override;

    /// The first active camera marked main, or nullptr.
    static Camera* Main();
    /// Every active camera, in ascending depth; the list is rebuilt in place at the next call.
    static const std::vector<Camera*>& All();

    /// The screen size in pixels this camera renders to (the runtime's screen).
    glm::vec2 ScreenSize() const;
    float Aspect() const;

    /// Camera space: x right, y up, z forward, in world units (no scale).
    glm::mat4 WorldToCamera() const;
    /// Camera space to clip space, depth mapped to -1..1 between the clip planes.
    glm::mat4 Projection() const;

    /// Pixels (x, y) and distance z in front of the camera.
    glm::vec3 WorldToScreen(glm::vec3 world) const;
    /// The world point at screen (x, y) and distance z in front of the camera.
    glm::vec3 ScreenToWorld(glm::vec3 screen) const;
    /// The ray from the near plane through a screen point.
    Ray RayThroughScreen(glm::vec2 screen) const;
    /// Whether a world point is inside the view volume (between the clip planes, inside the edges).
    bool Sees(glm::vec3 world) const;
    /// Whether a sphere touches the view volume.
    bool SeesSphere(glm::vec3 center, float radius) const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    float m_fieldOfView = 60.0f;
    float m_nearClip = 0.3f;
    float m_farClip = 1000.0f;
    bool m_orthographic = false;
    float m_orthographicSize = 5.0f;
    bool m_main = false;
    float m_depth = 0.0f;
};

}  // namespace engine
