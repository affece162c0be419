// The backend of headless runs and tests: no graphics API at all. It counts the frames it would have
// drawn. Asked to gather, it also keeps each frame's DrawList and has the interface passes paint onto
// a recorder, so tests can check what a window would show. Screenshots fail with a clear reason
// (there is no picture).
#pragma once

#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class NullRenderer final : public RenderBackend {
public:
    /// What the interface passes painted in the last drawn frame, in order (gathering backends only).
    struct Painted {
        enum class Kind { Quad, Text, PushClip, PopClip } kind = Kind::Quad;
        OverlayQuad quad;   ///< Quad: all but image, which is in text
        OverlayText label;  ///< Text: all but text, which is in text
        std::string text;   ///< the quad's image or the label's text
        glm::vec2 clipMin{0.0f};
        glm::vec2 clipMax{0.0f};
    };

    /// Registers in the runtime's Phase::Render; gather makes it build the DrawList and record the
    /// interface every drawn frame.
    explicit NullRenderer(Runtime& runtime, bool gather = false);

    const std::vector<Painted>& LastPainted() const { return m_painted; }

protected:
    void Draw(const DrawList& list) override;
    bool WriteCapture(const std::filesystem::path& path, std::string* error) override;

private:
    class Recorder;

    /// A fresh entry at the end of the painted list, reusing a spare one's storage.
    Painted& NextPainted(Painted::Kind kind);

    Runtime& m_runtime;
    bool m_record;
    std::vector<Painted> m_painted;
    std::vector<Painted> m_spare;  // entries of earlier frames, kept for the storage of their text
};

}  // namespace engine
