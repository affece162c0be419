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
#include <string_view>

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
    Label() : UiVisual(false) {}

    const std::string& Text() const { return m_text; }
    /// Copied into the label's own string, whose room is kept: a text that fits allocates nothing.
    void SetText(std::string_view text) { m_text.assign(text); }
    /// A font name; "" for the default font.
    const std::string& Font() const { return m_font; }
    void SetFont(std::string_view font) { m_font.assign(font); }
    /// Canvas units.
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float size) { m_fontSize = size; }
    LabelAlign Alignment() const { return m_alignment; }
    void SetAlignment(LabelAlign alignment) { m_alignment = alignment; }

    void VisitFields(FieldVisitor& v) override;

private:
    std::string m_text;
    std::string m_font;
    float m_fontSize = 40.0f;
    LabelAlign m_alignment = LabelAlign::Center;
};

}  // namespace engine
