// The OpenGL 3.3 core backend (through libepoxy): draws each frame's DrawList into the current GL
// context, which a Window (on screen or offscreen) made current.
//
// A frame, in order: the bars and the picture's clearing (to the sky's horizon colour); opaque
// batches, each one instanced draw, lit by one directional light and ambient light; the sky gradient
// where they left the picture uncovered;
// blended batches far to near (depth tested, not written); trail ribbons; particles; then the
// interface passes. Everything in the scene fades into the sky's horizon colour with distance
// (RenderSettings). Meshes upload when their MeshHolder changes and are dropped a while after they stop
// being drawn. Images (a sprite's, a material's texture, an interface image) are PNG files by resource
// path, loaded once; a name with no file behind it draws plain colour.
//
// The GL context must stay current, on this thread, for the renderer's whole life.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace engine {

class Runtime;

class GlRenderer final : public RenderBackend {
public:
    /// Makes the renderer for the runtime on the current GL context (registering it in Phase::Render),
    /// or nullptr with *error set when there is no context, it is older than 3.3 or a program fails.
    static std::unique_ptr<GlRenderer> Create(Runtime& runtime, std::string* error);
    ~GlRenderer() override;

    /// The driver, as GL names it ("4.5 (Core Profile) Mesa 22.3.6, llvmpipe (LLVM 15.0.6, 256 bits)").
    const std::string& Description() const;
    /// Draw calls of the last drawn frame, the interface's included.
    int LastDrawCalls() const;
    /// Programs linked since the renderer was made: all of them at start-up, where each is also drawn
    /// once so that the driver's first-use work (its own compiles) falls outside every frame.
    int ProgramLinks() const;
    /// Meshes held on the GPU now.
    std::size_t MeshesHeld() const;

protected:
    void Draw(const DrawList& list) override;
    bool WriteCapture(const std::filesystem::path& path, std::string* error) override;

private:
    struct State;

    GlRenderer(Runtime& runtime, std::unique_ptr<State> state);
    void DrawScene(const DrawList& list);
    void DrawSky(const DrawList& list);

    Runtime& m_runtime;
    std::unique_ptr<State> m_gl;
};

}  // namespace engine
