/*
 * Sizes and places the root rectangle of an interface tree from the current screen and camera.
 * Place() turns ScaleFactor() and Size() into the root's settings and the object's Transform, and
 * Refresh() rebuilds the layout from that rect. Scale, size and draw camera are worked out afresh
 * on each call, so none of them has to be invalidated when the screen or camera changes. While
 * enabled, the canvas is listed with the UiSystem.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

glm::vec2 ScreenPixels(const Component& component) {
    return glm::vec2(component.GetWorld().ScreenSize());
}

}  // namespace

// A 1440 x 3200 screen matched by width to 1080 x 1920 gives 1440 / 1080 = 1.33, and Size() is
// then 1080 x 2400. The result is above zero in every case, so Size() can divide by it.
float Canvas::ScaleFactor() const {
    glm::vec2 screen = ScreenPixels(*this);
    float scale = m_match == CanvasMatch::Height ? screen.y / m_referenceResolution.y
                                                 : screen.x / m_referenceResolution.x;
    // A zero or broken reference would make every rect infinite; keep pixels as units instead.
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

glm::vec2 Canvas::Size() const {
    return ScreenPixels(*this) / ScaleFactor();
}

const Camera* Canvas::DrawCamera() const {
    const Camera* c = m_camera.Get();
    return c && c->IsActiveAndEnabled() && !c->IsDestroying() ? c : nullptr;
}

void Canvas::SetInterfaceCamera(Camera* camera) {
    m_camera.Reset(camera);
}

UiRect* Canvas::Rect() const {
    return Owner().GetComponent<UiRect>();
}

Canvas* Canvas::Of(const GameObject& object) {
    for (const GameObject* at = &object; at; at = at->Parent()) {
        if (Canvas* canvas = at->GetComponent<Canvas>()) return canvas;
    }
    return nullptr;
}

const Camera* Canvas::CameraFor(const GameObject& object) {
    const Canvas* canvas = Of(object);
    return canvas ? canvas->DrawCamera() : nullptr;
}

void Canvas::Refresh() {
    if (UiRect* rect = Rect()) RebuildLayout(*rect);
}

void Canvas::Place(UiRect& root) {
    root.m_anchorMin = root.m_anchorMax = root.m_pivot = glm::vec2(0.5f);
    root.m_anchoredPosition = glm::vec2(0.0f);
    root.m_size = Size();

    glm::vec3 position;
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    float worldPerUnit;
    glm::vec2 screen = ScreenPixels(*this);
    if (const Camera* c = DrawCamera()) {
        const Transform& eye = c->GetTransform();
        // Height of the view at the plane: a 60 degree field of view at distance 100 spans 2 * 100
        // * tan(30) = 115.5 world units. Height alone sets the scale, because Size() keeps the
        // screen's proportions.
        float viewHeight = c->Orthographic()
                               ? 2.0f * c->OrthographicSize()
                               : 2.0f * m_planeDistance * std::tan(glm::radians(c->FieldOfView()) * 0.5f);
        worldPerUnit = viewHeight / Size().y;
        position = eye.Position() + eye.Forward() * m_planeDistance;
        rotation = eye.Rotation();
    } else {
        worldPerUnit = ScaleFactor();
        // The pivot is the rect's centre, so half the screen puts its bottom-left corner at the
        // origin.
        position = glm::vec3(screen * 0.5f, 0.0f);
    }

    // Written only on a change, so a still canvas leaves the cached world matrices of its tree alone.
    // The canvas is at the top level, so its local placement is its world placement.
    Transform& t = GetTransform();
    if (t.LocalPosition() != position) t.SetLocalPosition(position);
    if (t.LocalRotation() != rotation) t.SetLocalRotation(rotation);
    glm::vec3 scale(worldPerUnit);
    if (t.LocalScale() != scale) t.SetLocalScale(scale);
    root.m_written = glm::vec2(t.LocalPosition());
    root.m_placed = true;
}

void Canvas::OnCreated() {
    // The rect has to exist first: Refresh() does nothing without one.
    if (!Rect()) Owner().AddComponent<UiRect>();
    Refresh();
}

void Canvas::OnEnabled() {
    if (UiSystem* system = UiSystem::For(*this)) system->Add(*this);
}

void Canvas::OnDisabled() {
    if (UiSystem* system = UiSystem::Find(*this)) system->Remove(*this);
}

void Canvas::VisitFields(FieldVisitor& v) {
    v.Field("referenceResolution", m_referenceResolution);
    v.Field("match", m_match);
    v.Field("camera", m_camera);
    v.Field("planeDistance", m_planeDistance);
    v.Field("sortOrder", m_sortOrder);
}

}  // namespace engine
