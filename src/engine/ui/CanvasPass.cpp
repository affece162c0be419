/*
 * Paints the interface trees through an OverlayPainter. Paint() brings the layout up to date,
 * sorts a copy of the canvas list and hands each enabled canvas's object to PaintObject(), which
 * draws that object's visuals and then recurses into its children inside the same clip.
 * PaintImage() and PaintLabel() turn a laid-out rect into screen pixels, so they rely on the sync
 * having run first.
 */
#include "engine/ui/CanvasPass.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/Label.h"
#include "engine/ui/Outline.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSpace.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Lines of a label stand this many font sizes apart.
constexpr float kLineSpacing = 1.2f;

// Looks for "bold" anywhere in the font name in any case, so "Sans-BoldItalic" counts; an empty
// name does not. Only the name's side is lowered, so kBold must stay lowercase.
bool Bold(std::string_view font) {
    constexpr std::string_view kBold = "bold";
    const auto same = [](char a, char b) {
        // tolower is undefined for negative values, which a plain char can hold, hence the casts.
        return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
    };
    return std::search(font.begin(), font.end(), kBold.begin(), kBold.end(), same) != font.end();
}

void PaintImage(const UiImage& image, const UiRect& rect, OverlayPainter& painter) {
    const LocalRect local = rect.Rect();
    const glm::vec2 bl = RectLocalToScreen(rect, local.min);
    const glm::vec2 br = RectLocalToScreen(rect, {local.Max().x, local.min.y});
    const glm::vec2 tl = RectLocalToScreen(rect, {local.min.x, local.Max().y});
    const glm::vec2 tr = RectLocalToScreen(rect, local.Max());
    OverlayQuad quad;
    quad.center = (bl + tr) * 0.5f;
    // Edge lengths keep the size right when the rect is turned; the angle comes from the bottom
    // edge. With corners bl (100, 100) and br (100, 300) the width is 200 and the rotation 90
    // degrees.
    quad.size = {glm::length(br - bl), glm::length(tl - bl)};
    quad.rotation = glm::degrees(std::atan2(br.y - bl.y, br.x - bl.x));
    quad.color = image.Color();
    quad.image = image.Sprite();
    painter.Quad(quad);
}

void PaintLabel(const Label& label, const UiRect& rect, const Outline* outline, OverlayPainter& painter) {
    const ScreenRect bounds = ScreenRectOf(rect);
    const LocalRect local = rect.Rect();
    // Canvas units to pixels, from how tall the rectangle shows (any camera, any scale).
    const float height =
        RectLocalToScreen(rect, {local.min.x, local.Max().y}).y - RectLocalToScreen(rect, local.min).y;
    // A rect 50 units tall that shows 75 pixels tall gives 1.5, so font size 40 is drawn at 60. A
    // rect without height has no ratio to take and uses 1.
    const float scale = local.size.y > 0.0f ? std::fabs(height) / local.size.y : 1.0f;
    const float size = label.FontSize() * scale;
    if (size <= 0.0f) return;
    // The alignment values must run row by row through a 3 x 3 grid: 5 gives column 2 and row 1,
    // which is right and middle.
    const int column = static_cast<int>(label.Alignment()) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(label.Alignment()) / 3;     // 0 top, 1 middle, 2 bottom

    const std::string_view all = label.Text();
    const auto lineCount = static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) + 1;

    const float step = size * kLineSpacing;
    const float block = step * static_cast<float>(lineCount);
    float top = bounds.max.y;  // top of the first line's box
    // With bounds from 100 to 200 and two lines of step 24, the block is 48 and top is (300 + 48)
    // / 2 = 174, so the text fills 126 to 174 around the centre at 150.
    if (row == 1) top = (bounds.min.y + bounds.max.y + block) * 0.5f;
    if (row == 2) top = bounds.min.y + block;
    OverlayText text;
    text.size = size;
    text.bold = Bold(label.Font());
    text.align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;
    const float x = column == 0   ? bounds.min.x
                    : column == 1 ? (bounds.min.x + bounds.max.x) * 0.5f
                                  : bounds.max.x;
    std::string_view rest = all;
    for (std::size_t i = 0; i < lineCount; ++i) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        // The last line has no newline after it; the min keeps remove_prefix within the view,
        // where going past the end is undefined.
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // An empty line draws nothing, but i still advances, so it keeps its height.
        if (line.empty()) continue;
        text.text = line;
        const glm::vec2 at(x, top - step * (static_cast<float>(i) + 0.5f));
        if (outline && outline->IsActiveAndEnabled() && outline->color.w > 0.0f) {
            text.color = outline->color;
            // The outline fades with its label: alpha 0.5 on both gives 0.25.
            text.color.w *= label.Color().w;
            const glm::vec2 d = outline->distance * scale;
            for (glm::vec2 shift : {d, glm::vec2(-d.x, d.y), glm::vec2(d.x, -d.y), -d}) {
                text.position = at + shift;
                painter.Text(text);
            }
        }
        text.color = label.Color();
        text.position = at;
        painter.Text(text);
    }
}

}  // namespace

void CanvasPass::Paint(OverlayPainter& painter) {
    UiSystem* ui = m_runtime.FindService<UiSystem>();
    if (!ui) return;
    // The interface pass syncs in the render phase too, but it may come after the backend: sync here
    // so the picture never shows last frame's layout.
    ui->SyncLayout();
    // An insertion sort: stable like the canvases' order of making, and it needs no buffer.
    m_order.assign(ui->Canvases().begin(), ui->Canvases().end());
    // The strict comparison leaves equal canvases in list order: 5, 0, 5 becomes 0, 5, 5 with the
    // first 5 still ahead. Sorting the copy leaves the UiSystem's own list untouched.
    for (std::size_t i = 1; i < m_order.size(); ++i) {
        for (std::size_t j = i; j > 0 && m_order[j]->SortOrder() < m_order[j - 1]->SortOrder(); --j)
            std::swap(m_order[j], m_order[j - 1]);
    }
    for (const Canvas* canvas : m_order) {
        if (canvas->IsActiveAndEnabled()) PaintObject(canvas->Owner(), painter);
    }
}

void CanvasPass::PaintObject(const GameObject& object, OverlayPainter& painter) {
    // Returning here skips the whole subtree, and must stay ahead of PushClip.
    if (!object.ActiveInHierarchy() || object.IsDestroying()) return;
    const UiRect* rect = object.GetComponent<UiRect>();
    const ClipMask* mask = object.GetComponent<ClipMask>();
    const bool clips = mask && mask->IsActiveAndEnabled() && mask->Clips();
    if (clips) {
        // Clips() is true only with a UiRect on the object, so rect is not null here.
        const ScreenRect r = ScreenRectOf(*rect);
        painter.PushClip(r.min, r.max);
    }
    if (rect) {
        const Outline* outline = object.GetComponent<Outline>();
        for (const auto& component : object.Components()) {
            const auto* visual = dynamic_cast<const UiVisual*>(component.get());
            if (!visual || !visual->IsActiveAndEnabled() || visual->IsDestroying() ||
                visual->Color().w <= 0.0f)
                continue;
            if (const auto* image = dynamic_cast<const UiImage*>(visual)) {
                PaintImage(*image, *rect, painter);
            } else if (const auto* label = dynamic_cast<const Label*>(visual);
                       label && !label->Text().empty()) {
                PaintLabel(*label, *rect, outline, painter);
            }
        }
    }
    // Children are visited even when this object has no rect or visible component of its own.
    for (const auto& child : object.Children())
        PaintObject(*child, painter);
    // Must balance the push above: a return added in between would leave the clip on for whatever
    // is painted next.
    if (clips) painter.PopClip();
}

void AddCanvasPass(RenderBackend& backend, Runtime& runtime) {
    // The backend takes ownership, while the pass holds only a reference to the runtime, which
    // must outlive its painting.
    backend.AdoptOverlay(std::make_unique<CanvasPass>(runtime));
}

}  // namespace engine
