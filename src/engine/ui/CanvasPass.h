// The interface drawn over the 3D picture: every enabled canvas, lowest sortOrder first (between
// equals, in the order they were enabled), each tree parent first and children in their order, so
// later siblings and deeper children cover earlier ones, as the hit test sees them. Images are quads
// of their rectangle's corners on the screen (turned with it) in their sprite and colour; labels are
// lines of text aligned in their rectangle's screen bounds at their font size, with an Outline's four
// shifted copies beneath; a ClipMask clips its object's subtree to its rectangle's screen bounds.
// Inactive objects, disabled components and see-through colours draw nothing.
//
// Whoever makes a render backend adds this pass to it with AddCanvasPass, first, so the canvases are
// painted before any other interface pass; the pass syncs the layout for the frame before it paints.
#pragma once

#include <vector>

#include "engine/render/Overlay.h"

namespace engine {

class Canvas;
class GameObject;
class RenderBackend;
class Runtime;

class CanvasPass final : public OverlayPass {
public:
    explicit CanvasPass(Runtime& runtime) : m_runtime(runtime) {}

    void Paint(OverlayPainter& painter) override;

private:
    Runtime& m_runtime;
    std::vector<Canvas*> m_order;  // reused each frame

    void PaintObject(const GameObject& object, OverlayPainter& painter);
};

/// Gives the backend a canvas pass of the runtime, which it keeps: call right after making the backend,
/// before adding any other pass, so the canvases are painted first.
void AddCanvasPass(RenderBackend& backend, Runtime& runtime);

}  // namespace engine
