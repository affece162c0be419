// An outline drawn around the visual (usually a label) on the same object: copies of it in the outline
// colour, shifted by the distance each way, drawn beneath it.
//
// Content fields: "color" (rgba, [0, 0, 0, 0.5]), "distance" (canvas units, x and y, [1, -1]).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Outline final : public Component {
public:
    glm::vec4 color{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 distance{1.0f, -1.0f};

    Outline() = default;

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
