/*
 * Ties the content type name "Animator" to the Animator component class.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"

namespace engine {

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator");
}

}  // namespace engine
