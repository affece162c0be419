// A trail drawn behind a moving object (the runner in fever): a ribbon through the places the object
// has been in the last `time` seconds of game time.
//
// While emitting, the trail adds the object's world position in its after-every-frame hook (once path
// followers and tweens have moved the object) whenever the object has moved at least minVertexDistance
// from the newest point; points older than `time` drop off whether emitting or not. Switching emitting
// back on starts a new strand, not joined to what is left of the old one. Disabling the component
// hides the trail and forgets its points; enabling it starts afresh. A trail holds room, from its
// creation (or its content, or SetTime), for a point every fixed step of its `time`, so a trail that
// keeps to the steps allocates nothing while it runs.
//
// Content fields: "emitting" (true), "time" (seconds, 0.5), "width" (world units, 0.1), "color"
// (rgba, white), "minVertexDistance" (world units, 0.1).
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Trail final : public Component {
public:
    struct Point {
        glm::vec3 position{0.0f};
        double born = 0.0;          ///< game time it was added, seconds
        bool startsStrand = false;  ///< not joined to the point before it (always so for the oldest)
    };

    Trail() = default;

    /// Seconds of game time a point stays.
    float Time() const { return m_time; }
    void SetTime(float seconds);
    /// World units.
    float Width() const { return m_width; }
    void SetWidth(float width) { m_width = width; }
    /// rgba, each in 0..1.
    glm::vec4 Color() const { return m_color; }
    void SetColor(glm::vec4 color) { m_color = color; }
    /// World units the object must move from the newest point before another is added.
    float MinVertexDistance() const { return m_minVertexDistance; }
    void SetMinVertexDistance(float distance) { m_minVertexDistance = distance; }

    bool IsEmitting() const { return m_emitting; }
    /// Starts or stops adding points; the points there are stay until they age out.
    void SetEmitting(bool emitting);
    /// The live points, oldest first.
    const std::vector<Point>& Points() const { return m_points; }
    /// Forgets every point.
    void Clear() { m_points.clear(); }
    /// Every trail that is active and enabled, in the order they were enabled: what a drawing backend
    /// walks instead of the whole scene.
    static const std::vector<Trail*>& Live();

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnCreated() override;
    void OnAfterUpdate() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    /// Reserves the room the header comment promises.
    void HoldRoom();

    float m_time = 0.5f;
    float m_width = 0.1f;
    glm::vec4 m_color{1.0f};
    float m_minVertexDistance = 0.1f;

    std::vector<Point> m_points;
    bool m_emitting = true;
    bool m_newStrand = true;
};

}  // namespace engine
