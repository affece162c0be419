#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

/// Where a copy goes.
struct Placement {
    enum class Kind {
        Own,          ///< the top level, at the template's own placement
        UnderParent,  ///< under parent, with the template's placement as its local placement
        AtPose,       ///< under parent (or the top level), at a world position and rotation
    };
    Kind kind = Kind::Own;
    GameObject* parent = nullptr;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    static Placement Own() { return {}; }
    static Placement Under(GameObject* parent) { return {Kind::UnderParent, parent, {}, {1, 0, 0, 0}}; }
    static Placement At(glm::vec3 position, glm::quat rotation, GameObject* parent = nullptr) {
        return {Kind::AtPose, parent, position, rotation};
    }
};

}  // namespace engine
