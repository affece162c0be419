// A sprite drawn over its object's rectangle, tinted by its colour.
//
// Content fields: "sprite" (a sprite name, "" for a plain rectangle of the colour; ""), and those of
// every visual: "color" (white), "raycastTarget" (true).
#pragma once

#include <string>

#include "engine/ui/UiVisual.h"

namespace engine {

class UiImage final : public UiVisual {
public:
    std::string sprite;

    UiImage() : UiVisual(true) {}

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
