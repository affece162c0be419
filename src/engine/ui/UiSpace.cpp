/*
 * Maps points between the screen and an interface element's plane. Going in, a screen point
 * becomes a ray that is cut with the plane; going out, a local point is taken to the world and
 * projected. A null camera means world x and y are already pixels, and the UiRect overloads look
 * the camera up from the rect's canvas.
 */
#include "engine/ui/UiSpace.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {

// Below this cosine between the line of sight and the plane's normal, the two are taken as parallel.
constexpr float kParallelCosine = 1e-6f;

}  // namespace

std::optional<ScreenRect> ScreenRect::Intersect(const ScreenRect& other) const {
    // For x ranges 0..10 and 10..20 this gives 10..10, a zero-width overlap that is kept; 0..10
    // and 12..20 give 12..10, which the next line rejects.
    ScreenRect r{glm::max(min, other.min), glm::min(max, other.max)};
    if (r.min.x > r.max.x || r.min.y > r.max.y) return std::nullopt;
    return r;
}

std::optional<glm::vec2> ScreenToRectLocal(const Transform& element, glm::vec2 screen, const Camera* camera) {
    Ray ray;
    if (camera) {
        ray = camera->RayThroughScreen(screen);
    } else {
        ray.origin = glm::vec3(screen, 0.0f);
        ray.direction = glm::vec3(0.0f, 0.0f, 1.0f);
    }
    glm::vec3 normal = element.Forward();
    float facing = glm::dot(normal, ray.direction);
    // Keeps the division below from blowing up when the ray runs along the plane.
    if (std::fabs(facing) < kParallelCosine) return std::nullopt;
    float along = glm::dot(normal, element.Position() - ray.origin) / facing;
    // The screen has no eye: an element behind the screen's plane is still under the pointer.
    if (camera && along < 0.0f) return std::nullopt;
    return glm::vec2(element.InverseTransformPoint(ray.origin + along * ray.direction));
}

std::optional<glm::vec2> ScreenToRectLocal(const UiRect& rect, glm::vec2 screen) {
    return ScreenToRectLocal(rect.GetTransform(), screen, Canvas::CameraFor(rect.Owner()));
}

glm::vec2 RectLocalToScreen(const Transform& element, glm::vec2 local, const Camera* camera) {
    glm::vec3 world = element.TransformPoint({local.x, local.y, 0.0f});
    return camera ? glm::vec2(camera->WorldToScreen(world)) : glm::vec2(world);
}

glm::vec2 RectLocalToScreen(const UiRect& rect, glm::vec2 local) {
    return RectLocalToScreen(rect.GetTransform(), local, Canvas::CameraFor(rect.Owner()));
}

ScreenRect ScreenRectOf(const UiRect& rect) {
    const Camera* camera = Canvas::CameraFor(rect.Owner());
    ScreenRect bounds;
    bool first = true;
    for (const glm::vec3& corner : rect.WorldCorners()) {
        glm::vec2 p = camera ? glm::vec2(camera->WorldToScreen(corner)) : glm::vec2(corner);
        // The first corner seeds both ends; starting from the default zeros would stretch the
        // bounds to the screen's origin.
        bounds.min = first ? p : glm::min(bounds.min, p);
        bounds.max = first ? p : glm::max(bounds.max, p);
        first = false;
    }
    return bounds;
}

}  // namespace engine
