/*
 * Static entry points that find the live manager and act on its chase camera and wind object. The
 * targets set here are held by the chase camera itself, so IsOnTarget reads them back from there.
 */
#include "game/ride/CameraManager.h"

#include <glm/glm.hpp>

#include "engine/content/Fields.h"
#include "game/ride/ChaseCamera.h"

namespace {

// Turns a missing or dead manager into nullptr, so callers need a single test.
CameraManager* Live() {
    return CameraManager::Inst.IsLive() ? CameraManager::Inst.Get() : nullptr;
}

}  // namespace

void CameraManager::VisitFields(engine::FieldVisitor& v) {
    v.Field("wind", wind);
}

void CameraManager::OnCreated() {
    Inst = this;
    // Stays empty when the chase camera is added later; SetTarget then looks again.
    chase = Owner().GetComponent<ChaseCamera>();
}

void CameraManager::SetTarget(engine::GameObject* lookat, engine::GameObject* moveTo,
                              engine::GameObject* rollTo) {
    CameraManager* manager = Live();
    if (!manager) return;
    // A chase camera added after the manager is found on first use.
    if (!manager->chase) manager->chase = manager->Owner().GetComponent<ChaseCamera>();
    if (!manager->chase) return;
    ChaseCamera& chase = *manager->chase;
    chase.lookAtTarget = lookat;
    chase.moveTarget = moveTo;
    chase.rollTarget = rollTo;
}

void CameraManager::SetWindVisible(bool able) {
    CameraManager* manager = Live();
    if (manager && manager->wind) manager->wind->SetActive(able);
}

bool CameraManager::IsOnTarget(float distance) {
    CameraManager* manager = Live();
    if (!manager || !manager->chase) return true;
    const engine::GameObject* target = manager->chase->moveTarget.Get();
    // This is also the answer after Clear, which leaves no move target, so a caller waiting for
    // the camera is not held up.
    if (!target) return true;
    return glm::distance(manager->chase->GetTransform().Position(), target->GetTransform().Position()) <=
           distance;
}

void CameraManager::Clear() {
    CameraManager* manager = Live();
    if (!manager) return;
    if (manager->wind) manager->wind->SetActive(false);
    SetTarget(nullptr, nullptr, nullptr);
}
