// A line (or lines) of text laid out inside its object's rectangle.
//
// Labels do not catch the pointer unless they say so: they are read, not touched, and a label over a
// button would otherwise only stand in for the button's own image.
//
// Content fields: "text" (""), "font" (a font name, "" for the default font), "fontSize" (canvas units,
// 40), "alignment" (a LabelAlign number, 4: centre), and those of every visual: "color" (white),
// "raycastTarget" (false).
#pragma once

#include <string>

#include "engine/ui/UiVisual.h"

namespace engine {

/// Where text sits in its rectangle: the nine places, row by row from the top left.
enum class LabelAlign {
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
};

class Label final : public UiVisual {
public:
    std::string text;
    std::string font;
    float fontSize = 40.0f;
    LabelAlign alignment = LabelAlign::Center;

    Label() : UiVisual(false) {}

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
