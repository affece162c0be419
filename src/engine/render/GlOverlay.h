// The OpenGL side of the interface pass: an OverlayPainter that batches quads into one vertex stream
// (a draw per change of image or clip) and draws text through SDL_ttf with the DejaVu fonts, each
// distinct line rendered once to a texture and kept while it is being drawn. Internal to the GL
// backend.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include <epoxy/gl.h>

#include "engine/render/Overlay.h"
#include "engine/render/Shaders.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class GlImages;

class GlOverlay final : public OverlayPainter {
public:
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    explicit GlOverlay(GlImages& images);
    ~GlOverlay() override;
    GlOverlay(const GlOverlay&) = delete;
    GlOverlay& operator=(const GlOverlay&) = delete;

    /// Builds the program and buffers; false with *error set when it can't.
    bool Init(std::string* error);

    /// Starts painting a screen of `screen` pixels shown in `picture` (drawable pixels: x, y, width,
    /// height), whose viewport is set.
    void Begin(glm::vec2 screen, glm::ivec4 picture);
    /// Draws what is left and restores the state the scene expects.
    void End();
    /// Times the interface's program was linked.
    int ProgramLinks() const { return m_program.Links(); }
    /// Draw calls since Begin.
    int DrawCalls() const { return m_drawCalls; }

    glm::vec2 ScreenSize() const override { return m_screen; }
    void Quad(const OverlayQuad& quad) override;
    void Text(const OverlayText& text) override;
    glm::vec2 MeasureText(std::string_view text, float size, bool bold) override;
    void PushClip(glm::vec2 min, glm::vec2 max) override;
    void PopClip() override;

private:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
    };
    struct Line {
        GLuint texture = 0;
        glm::ivec2 size{0};  // drawable pixels
        std::uint64_t lastUsed = 0;
    };

    GlImages& m_images;
    GlProgram m_program;
    GLuint m_vao = 0;
    GLuint m_buffer = 0;
    std::size_t m_bufferBytes = 0;
    std::vector<Vertex> m_vertices;
    GLuint m_texture = 0;  // the image of m_vertices
    glm::vec2 m_screen{1.0f};
    glm::ivec4 m_picture{0};
    float m_pixelScale = 1.0f;        // drawable pixels per screen pixel
    std::vector<glm::ivec4> m_clips;  // scissor rectangles, innermost last
    int m_drawCalls = 0;
    std::uint64_t m_frame = 0;
    bool m_ttfStarted = false;
    bool m_fontProblemTold = false;
    std::unordered_map<int, TTF_Font*> m_fonts;  // by pixel size, bold ones negative
    std::unordered_map<std::string, Line> m_lines;

    void Flush();
    void UseTexture(GLuint texture);
    void AddQuad(glm::vec2 center, glm::vec2 size, float degrees, glm::vec4 uv, glm::vec4 color);
    void ApplyClip();
    TTF_Font* Font(int pixels, bool bold);
    const Line* RenderLine(std::string_view text, int pixels, bool bold);
};

}  // namespace engine
