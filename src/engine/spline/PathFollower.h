// Moves its object along a spline at a speed, facing along it: the runner riding a pipe, a train
// rolling on its track.
//
// The position is the distance along the spline from its start, in world units, kept within the
// spline's length. While the follower is running (and its component active and enabled), every frame
// in Phase::Followers it moves by speed times the game-time step and puts its object at that point of
// the spline, turned to look along the spline's direction with the spline's up as up. A stopped
// follower keeps its position and speed but neither moves nor places its object, so something else
// (a jump's flight) may carry the object meanwhile. Running is the follower's own flag, apart from
// the component's enabled state, which switches it off completely like any component.
//
// End reached: when the position arrives at the end of the spline, ReachedEnd is raised once, after
// the object has been placed there. It is raised again only after the position has left the end
// (moved back, set anew, or another spline given) and arrived once more. A follower set exactly at
// the end arrives there on its next step. Followers do not wrap around closed splines: the end of a
// loop is its start, reached after one lap.
#pragma once

#include "engine/core/Component.h"
#include "engine/spline/Notice.h"
#include "engine/spline/Spline.h"

namespace engine {

class PathFollower final : public Component {
public:
    PathFollower() = default;

    Spline* GetSpline() const { return m_spline.Get(); }
    /// Follows another spline from the current position (clamped to its length). Does not place the
    /// object: that happens on the next step, or at once through SetPosition.
    void SetSpline(Ref<Spline> spline);

    /// Distance along the spline from its start, in world units.
    float Position() const;
    /// Sets the distance along the spline (clamped to 0..length) and, when running, places the object
    /// there at once.
    void SetPosition(float distance);
    /// The position as a fraction of the spline's length (0 with no spline).
    float Percent() const;

    /// World units per second along the spline; negative moves towards the start.
    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }

    bool IsRunning() const { return m_running; }
    /// Starts or stops the follower (see the header comment); changes nothing else.
    void SetRunning(bool running) { m_running = running; }

    /// Raised when the follower arrives at the end of its spline.
    Notice& ReachedEnd() { return m_reachedEnd; }

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class SplineSystem;

    Ref<Spline> m_spline;
    float m_speed = 0.0f;
    float m_position = 0.0f;
    bool m_running = true;
    bool m_atEnd = false;  // arrived at the end and not left it since
    Notice m_reachedEnd;

    /// Moves by speed * dt and places the object; called by the system each frame.
    void Step(float dt);
    void Place(const Spline& spline);
};

}  // namespace engine
