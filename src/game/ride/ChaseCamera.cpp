#include "game/ride/ChaseCamera.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

void ChaseCamera::VisitFields(engine::FieldVisitor& v) {
    v.Field("lookAtTarget", lookAtTarget);
    v.Field("moveTarget", moveTarget);
    v.Field("rollTarget", rollTarget);
    v.Field("smoothTime", smoothTime);
}

glm::vec3 ChaseCamera::CriticalDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity,
                                    float smoothTime, float dt) {
    if (dt <= 0.0f) return current;
    // A smoothing time of 0 would be an infinitely stiff spring: the smallest usable one stands in.
    const float omega = 2.0f / std::max(0.0001f, smoothTime);
    const float x = omega * dt;
    // The decay e^-x of the exact solution, by a rational fit that stays accurate for large steps.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - target;
    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 next = target + (change + temp) * decay;
    if (glm::dot(target - current, next - target) > 0.0f) {
        next = target;
        velocity = glm::vec3(0.0f);
    }
    return next;
}

void ChaseCamera::OnAfterUpdate() {
    engine::Transform& self = GetTransform();
    if (const engine::GameObject* move = moveTarget.Get()) {
        const float dt = GetWorld().GetTime().deltaTime;
        self.SetPosition(
            CriticalDamp(self.Position(), move->GetTransform().Position(), velocity, smoothTime, dt));
    }
    if (const engine::GameObject* roll = rollTarget.Get()) {
        const glm::quat q = roll->GetTransform().Rotation();
        // Through Euler angles and back, so the rotation is the target's in the content's convention.
        self.SetRotation(engine::Transform::FromEuler(engine::Transform::ToEuler(q)));
    }
}
