// The root of an interface tree (the scene object named "Canvas"): the one rectangle that covers the
// screen, in canvas units, and where that rectangle sits in the world.
//
// Scale: the layout is authored for a reference resolution (kReferenceScreen, 1080 x 1920 portrait).
// By default the canvas matches the screen's width: one canvas unit is screen width / 1080 pixels, and a
// screen taller or shorter than 9:16 gains or loses height, never width, so nothing authored for the
// reference falls off the sides of a phone in portrait. Matching the height is the other choice.
//
// Placement in the world, rewritten at every sync (the canvas's own Transform is not for others to
// move):
// - Straight onto the screen (no camera): world units are screen pixels, origin at the bottom-left
//   corner; the canvas object sits at the screen's centre with a scale of ScaleFactor().
// - Through an interface camera (usually orthographic, on an object named "UICamera"): the canvas
//   faces the camera planeDistance in front of it, scaled to fill exactly the camera's view. A camera
//   that is disabled, inactive or gone falls back to the screen.
// Either way a point of the canvas shows at the same screen pixel.
//
// The canvas needs a UiRect on its object (it adds one if the content gives none) and drives it:
// anchors and pivot at the centre, size Size(). A canvas is the top of its tree: it belongs at the top
// level of the scene, and canvases are not nested.
//
// Content fields: "referenceResolution" (kReferenceScreen), "match" (0 width, 1 height; 0), "camera" (a
// camera object, or null for the screen; null), "planeDistance" (world units, 100), "sortOrder"
// (higher canvases are on top for the pointer; 0).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"

namespace engine {

class Camera;
class GameObject;
class UiRect;

/// Which side of the screen the canvas keeps at its reference length.
enum class CanvasMatch { Width = 0, Height = 1 };

class Canvas final : public Component {
public:
    Canvas() = default;

    /// The screen size in pixels the layout is authored for.
    glm::vec2 ReferenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(glm::vec2 resolution) { m_referenceResolution = resolution; }
    CanvasMatch Match() const { return m_match; }
    void SetMatch(CanvasMatch match) { m_match = match; }
    /// The interface camera, or nullptr: none (or one that is gone) draws straight onto the screen.
    Camera* InterfaceCamera() const { return m_camera.Get(); }
    void SetInterfaceCamera(Camera* camera);
    /// World units in front of the interface camera.
    float PlaneDistance() const { return m_planeDistance; }
    void SetPlaneDistance(float distance) { m_planeDistance = distance; }
    /// Higher canvases are on top for the pointer.
    int SortOrder() const { return m_sortOrder; }
    void SetSortOrder(int order) { m_sortOrder = order; }

    /// Screen pixels per canvas unit.
    float ScaleFactor() const;
    /// The screen in canvas units.
    glm::vec2 Size() const;
    /// The camera the canvas is drawn through now, or nullptr when it is drawn onto the screen.
    const Camera* DrawCamera() const;
    /// The canvas's own rectangle (made on creation).
    UiRect* Rect() const;

    /// Places the canvas and lays out its whole tree now (UiRect::Sync for every rect below it).
    void Refresh();

    /// The canvas at or above object, or nullptr.
    static Canvas* Of(const GameObject& object);
    /// The camera that shows object's interface tree (see DrawCamera); nullptr for the screen or for an
    /// object on no canvas.
    static const Camera* CameraFor(const GameObject& object);

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class UiRect;

    /// Sets the canvas object's Transform and the root rect's settings from the screen and camera.
    void Place(UiRect& root);

    glm::vec2 m_referenceResolution = glm::vec2(kReferenceScreen);
    CanvasMatch m_match = CanvasMatch::Width;
    Ref<Camera> m_camera;
    float m_planeDistance = 100.0f;
    int m_sortOrder = 0;
};

}  // namespace engine
