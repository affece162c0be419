// A sprite drawn over its object's rectangle, tinted by its colour.
//
// Content fields: "sprite" (a sprite name, "" for a plain rectangle of the colour; ""), and those of
// every visual: "color" (white), "raycastTarget" (true).
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/UiVisual.h"

namespace engine {

class UiImage final : public UiVisual {
public:
    UiImage() : UiVisual(true) {}

    /// A sprite name; "" for a plain rectangle of the colour.
    const std::string& Sprite() const { return m_sprite; }
    void SetSprite(std::string_view sprite) { m_sprite.assign(sprite); }

    void VisitFields(FieldVisitor& v) override;

private:
    std::string m_sprite;
};

}  // namespace engine
