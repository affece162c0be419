// Moves and turns its object after its targets once every per-frame update has run: the position
// glides towards the move target (a critically damped smooth-damp step), the rotation copies the roll
// target's at once. With no targets the object stays where it stands.
// Runs after every per-frame update, follower and tween of the frame, so it sees where the runner is
// drawn in this frame.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class ChaseCamera : public engine::Component {
public:
    /// Stored for whoever wants to know what the view is about; it does not steer the camera.
    engine::Ref<engine::GameObject> lookAtTarget;
    /// The position glides to this node's world position.
    engine::Ref<engine::GameObject> moveTarget;
    /// The rotation is this node's world rotation.
    engine::Ref<engine::GameObject> rollTarget;
    /// Seconds the glide takes to close most of the gap (about the time to reach the target).
    float smoothTime = 0.5f;
    /// World units per second: the glide's state, carried from frame to frame and across targets.
    glm::vec3 velocity{0.0f};

    /// One step of a critically damped spring from current towards target over dt seconds, with no
    /// speed limit; updates velocity. It never overshoots: a step that would pass the target stops on
    /// it, at rest.
    static glm::vec3 CriticalDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                                  float dt);

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnAfterUpdate() override;
};
