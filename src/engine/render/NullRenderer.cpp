/*
 * Records what the interface passes paint instead of rendering it. When gathering, each Draw moves
 * the previous entries to a spare list, then hands one Recorder to the passes in order; their
 * quad, text and clip calls each append an entry through NextPainted. Without gathering, Draw
 * returns at once and the record stays empty.
 */
#include "engine/render/NullRenderer.h"

#include "engine/Runtime.h"

namespace engine {

// Paints onto a list. Text has no font here: it measures as nothing.
class NullRenderer::Recorder final : public OverlayPainter {
public:
    Recorder(NullRenderer& owner, glm::vec2 screen) : m_owner(owner), m_screen(screen) {}

    glm::vec2 ScreenSize() const override { return m_screen; }
    void Quad(const OverlayQuad& quad) override {
        Painted& p = m_owner.NextPainted(Painted::Kind::Quad);
        p.quad = quad;
        // The image is a view of characters the caller owns, so the entry keeps a copy in text and
        // drops the view.
        p.quad.image = {};
        p.text.assign(quad.image);
    }
    void Text(const OverlayText& text) override {
        Painted& p = m_owner.NextPainted(Painted::Kind::Text);
        p.label = text;
        p.label.text = {};
        p.text.assign(text.text);
    }
    glm::vec2 MeasureText(std::string_view, float, bool) override { return glm::vec2(0.0f); }
    void PushClip(glm::vec2 min, glm::vec2 max) override {
        Painted& p = m_owner.NextPainted(Painted::Kind::PushClip);
        p.clipMin = min;
        p.clipMax = max;
    }
    void PopClip() override { m_owner.NextPainted(Painted::Kind::PopClip); }

private:
    NullRenderer& m_owner;
    glm::vec2 m_screen;
};

NullRenderer::NullRenderer(Runtime& runtime, bool gather)
    : RenderBackend(runtime, gather), m_runtime(runtime), m_record(gather) {}

void NullRenderer::Draw(const DrawList&) {
    if (!m_record) return;
    // Last frame's entries wait in the spare list, so their text keeps its storage.
    while (!m_painted.empty()) {
        // Moving from the back reverses the order: A, B, C are stored as C, B, A, and NextPainted,
        // also taking from the back, reuses A first.
        m_spare.push_back(std::move(m_painted.back()));
        m_painted.pop_back();
    }
    Recorder recorder(*this, glm::vec2(m_runtime.ScreenSize()));
    for (OverlayPass* pass : Overlays())
        pass->Paint(recorder);
}

NullRenderer::Painted& NullRenderer::NextPainted(Painted::Kind kind) {
    if (m_spare.empty()) {
        m_painted.emplace_back();
    } else {
        m_painted.push_back(std::move(m_spare.back()));
        m_spare.pop_back();
    }
    Painted& p = m_painted.back();
    // The string is lifted out because the reset below would discard its storage along with the
    // old values.
    std::string keep = std::move(p.text);
    p = Painted{};
    p.kind = kind;
    p.text = std::move(keep);
    p.text.clear();
    return p;
}

bool NullRenderer::WriteCapture(const std::filesystem::path&, std::string* error) {
    if (error) *error = "this run draws no picture (no OpenGL renderer); open a window or an offscreen one";
    return false;
}

}  // namespace engine
