#include "engine/render/NullRenderer.h"

#include "engine/Runtime.h"

namespace engine {

// Paints onto a list. Text has no font here: it measures as nothing.
class NullRenderer::Recorder final : public OverlayPainter {
public:
    Recorder(std::vector<Painted>& out, glm::vec2 screen) : m_out(out), m_screen(screen) {}

    glm::vec2 ScreenSize() const override { return m_screen; }
    void Quad(const OverlayQuad& quad) override {
        Painted& p = m_out.emplace_back();
        p.kind = Painted::Kind::Quad;
        p.quad = quad;
        p.quad.image = {};
        p.text = quad.image;
    }
    void Text(const OverlayText& text) override {
        Painted& p = m_out.emplace_back();
        p.kind = Painted::Kind::Text;
        p.label = text;
        p.label.text = {};
        p.text = text.text;
    }
    glm::vec2 MeasureText(std::string_view, float, bool) override { return glm::vec2(0.0f); }
    void PushClip(glm::vec2 min, glm::vec2 max) override {
        Painted& p = m_out.emplace_back();
        p.kind = Painted::Kind::PushClip;
        p.clipMin = min;
        p.clipMax = max;
    }
    void PopClip() override { m_out.emplace_back().kind = Painted::Kind::PopClip; }

private:
    std::vector<Painted>& m_out;
    glm::vec2 m_screen;
};

NullRenderer::NullRenderer(Runtime& runtime, bool gather)
    : RenderBackend(runtime, gather), m_runtime(runtime), m_record(gather) {}

void NullRenderer::Draw(const DrawList&) {
    if (!m_record) return;
    m_painted.clear();
    Recorder recorder(m_painted, glm::vec2(m_runtime.ScreenSize()));
    for (OverlayPass* pass : Overlays())
        pass->Paint(recorder);
}

bool NullRenderer::WriteCapture(const std::filesystem::path&, std::string* error) {
    if (error) *error = "this run draws no picture (no OpenGL renderer); open a window or an offscreen one";
    return false;
}

}  // namespace engine
