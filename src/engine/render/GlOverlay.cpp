/*
 * Paints the interface over a finished picture by collecting textured, coloured quads and drawing
 * them in batches. Init comes first, then each frame calls Begin, any number of Quad, Text and
 * clip calls, and End. Pending vertices share one texture and one scissor rectangle, so a change
 * of either flushes them first, which also keeps the painting order. Text becomes a quad too:
 * RenderLine turns a string into a cached texture, and Begin periodically drops those that have
 * gone unused. Positions are in screen pixels with y up, and m_pixelScale converts them to
 * drawable pixels for glyphs and clips.
 */
#include "engine/render/GlOverlay.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"
#include "engine/render/GlImages.h"

namespace engine {
namespace {

// Lines not drawn for this many frames give their textures back.
constexpr std::uint64_t kLineKeepFrames = 120;

// SDL_ttf is opened when the first overlay starts (see SharedLibrary): these are the calls the
// overlay makes, found in it once.
struct TtfCalls {
    // decltype takes only the type from the SDL_ttf header, so these members create no link
    // dependency on the library. They stay null until FindTtf fills them, which is why calls
    // through Ttf() are guarded by m_ttfStarted or by a font that was opened.
    decltype(&::TTF_Init) Init = nullptr;
    decltype(&::TTF_Quit) Quit = nullptr;
    decltype(&::TTF_OpenFont) OpenFont = nullptr;
    decltype(&::TTF_CloseFont) CloseFont = nullptr;
    decltype(&::TTF_RenderUTF8_Blended) RenderUTF8_Blended = nullptr;
    decltype(&::TTF_SizeUTF8) SizeUTF8 = nullptr;
};

TtfCalls g_ttf;

const TtfCalls& Ttf() {
    return g_ttf;
}

bool FindTtf(std::string* error) {
    return SharedLibrary::FindOnce(
        "libSDL2_ttf-2.0.so.0", g_ttf,
        [](const SharedLibrary& l, TtfCalls& c, std::string* e) {
            return l.Find("TTF_Init", c.Init, e) && l.Find("TTF_Quit", c.Quit, e) &&
                   l.Find("TTF_OpenFont", c.OpenFont, e) && l.Find("TTF_CloseFont", c.CloseFont, e) &&
                   l.Find("TTF_RenderUTF8_Blended", c.RenderUTF8_Blended, e) &&
                   l.Find("TTF_SizeUTF8", c.SizeUTF8, e);
        },
        error);
}

}  // namespace

GlOverlay::GlOverlay(GlImages& images) : m_images(images) {}

GlOverlay::~GlOverlay() {
    for (auto& [key, line] : m_lines)
        glDeleteTextures(1, &line.texture);
    // Fonts must be closed before SDL_ttf quits. A null entry records a font that failed to open.
    for (auto& [size, font] : m_fonts) {
        if (font) Ttf().CloseFont(font);
    }
    if (m_ttfStarted) Ttf().Quit();
    if (m_buffer) glDeleteBuffers(1, &m_buffer);
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
}

bool GlOverlay::Init(std::string* error) {
    if (!m_program.Build("interface", {kOverlayVertexShader}, {kOverlayFragmentShader}, error)) return false;
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_buffer);
    glBindVertexArray(m_vao);
    // glVertexAttribPointer records the buffer bound at the time of the call, so this bind must
    // come before the attribute setup. Flush later replaces the storage but keeps the buffer name,
    // so the recorded layout stays valid.
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    // Text is optional: without SDL_ttf the interface still draws its images.
    std::string why;
    m_ttfStarted = FindTtf(&why) && Ttf().Init() == 0;
    if (!m_ttfStarted) {
        // TTF_GetError is an alias of SDL_GetError, so it works even when SDL_ttf itself was not
        // loaded.
        if (why.empty()) why = TTF_GetError();
        Log::Warning("interface text off: SDL_ttf did not start (" + why + ")");
    }
    return true;
}

void GlOverlay::Begin(glm::vec2 screen, glm::ivec4 picture) {
    ++m_frame;
    m_screen = glm::max(screen, glm::vec2(1.0f));
    m_picture = picture;
    // A 540 pixel high picture of a 1080 pixel high screen gives 0.5, so text of size 40 is
    // rendered at 20 pixels.
    m_pixelScale = static_cast<float>(picture.w) / m_screen.y;  // picture.w is its height
    m_clips.clear();
    m_drawCalls = 0;
    // 0 stands for the white pixel. Resetting it here also keeps m_texture from naming a line
    // texture that the sweep below deletes.
    m_texture = 0;
    m_program.Use();
    glUniform2f(m_program.Uniform("uScreen"), m_screen.x, m_screen.y);
    glUniform1i(m_program.Uniform("uImage"), 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that painting over an opaque picture leaves it opaque: alpha
    // 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    ApplyClip();
    // The sweep runs every 120 frames, so a line can outlive its limit: one last used in frame 1
    // is 119 frames old at frame 120 and stays, then goes at frame 240.
    if (m_frame % kLineKeepFrames == 0) {
        for (auto it = m_lines.begin(); it != m_lines.end();) {
            if (m_frame - it->second.lastUsed < kLineKeepFrames) {
                ++it;
                continue;
            }
            glDeleteTextures(1, &it->second.texture);
            it = m_lines.erase(it);
        }
    }
}

void GlOverlay::End() {
    Flush();
    // Clips left pushed are discarded, and the scissor returns to the whole picture.
    m_clips.clear();
    ApplyClip();
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlOverlay::Flush() {
    if (m_vertices.empty()) return;
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    const std::size_t bytes = m_vertices.size() * sizeof(Vertex);
    // Grows at least twofold so that slowly growing batches rarely resize: with 384 bytes held, a
    // need for 576 gives 768.
    if (bytes > m_bufferBytes) m_bufferBytes = std::max(bytes, m_bufferBytes * 2);
    // Orphaning: the driver hands out fresh storage instead of waiting for the last draw to finish.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_bufferBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_vertices.data());
    // Bound at draw time because uploading a new text line changes the binding while quads are
    // still waiting.
    glBindTexture(GL_TEXTURE_2D, m_texture != 0 ? m_texture : m_images.White());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
    ++m_drawCalls;
    m_vertices.clear();
}

void GlOverlay::UseTexture(GLuint texture) {
    if (texture == m_texture) return;
    // The waiting vertices belong to the old texture and must be drawn before m_texture changes.
    Flush();
    m_texture = texture;
}

// Adds two triangles sharing the v00 to v11 diagonal; as separate triangles, quads can follow each
// other in one draw. The uv rectangle holds u and v of the lower left corner, then of the upper
// right. Rotation turns the half axes counter-clockwise: at 90 degrees ax becomes (0, half.x) and
// ay becomes (-half.y, 0).
void GlOverlay::AddQuad(glm::vec2 center, glm::vec2 size, float degrees, glm::vec4 uv, glm::vec4 color) {
    const glm::vec2 half = size * 0.5f;
    glm::vec2 ax(half.x, 0.0f);
    glm::vec2 ay(0.0f, half.y);
    if (degrees != 0.0f) {
        const float a = glm::radians(degrees);
        const glm::vec2 c(std::cos(a), std::sin(a));
        ax = glm::vec2(c.x, c.y) * half.x;
        ay = glm::vec2(-c.y, c.x) * half.y;
    }
    const Vertex v00{center - ax - ay, {uv.x, uv.y}, color};
    const Vertex v10{center + ax - ay, {uv.z, uv.y}, color};
    const Vertex v11{center + ax + ay, {uv.z, uv.w}, color};
    const Vertex v01{center - ax + ay, {uv.x, uv.w}, color};
    m_vertices.insert(m_vertices.end(), {v00, v10, v11, v00, v11, v01});
}

void GlOverlay::Quad(const OverlayQuad& quad) {
    if (quad.color.w <= 0.0f || quad.size.x <= 0.0f || quad.size.y <= 0.0f) return;
    UseTexture(quad.image.empty() ? 0 : m_images.Get(quad.image));
    AddQuad(quad.center, quad.size, quad.rotation, quad.uvRect, quad.color);
}

TTF_Font* GlOverlay::Font(int pixels, bool bold) {
    if (!m_ttfStarted) return nullptr;
    // Callers pass at least 1 pixel, so the sign alone tells the weights apart: 20 is regular, -20
    // bold.
    const int key = bold ? -pixels : pixels;
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    TTF_Font* font = Ttf().OpenFont(bold ? kBoldFontPath : kFontPath, pixels);
    if (!font && !m_fontProblemTold) {
        m_fontProblemTold = true;
        Log::Warning(std::string("interface text off: ") + TTF_GetError() +
                     " (the DejaVu fonts come with the package fonts-dejavu-core)");
    }
    // A null font is stored as well, so a size that failed is not opened again.
    m_fonts.emplace(key, font);
    return font;
}

const GlOverlay::Line* GlOverlay::RenderLine(std::string_view text, int pixels, bool bold) {
    std::string key(text);
    // The separator keeps text and size apart: without it "A1" at 2 pixels and "A" at 12 would
    // share the key "A12".
    key += '\0';
    key += std::to_string(bold ? -pixels : pixels);
    if (auto it = m_lines.find(key); it != m_lines.end()) {
        it->second.lastUsed = m_frame;
        return &it->second;
    }
    TTF_Font* font = Font(pixels, bold);
    if (!font) return nullptr;
    const std::string line(text);
    // Rendered in white so that the vertex colour can tint it, letting one texture serve every
    // colour of the same line.
    SDL_Surface* rendered = Ttf().RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return nullptr;
    // RGBA32 means the bytes lie in R, G, B, A order on any machine, as Upload's GL_RGBA bytes
    // require.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    // Rows may be padded: pack them before the upload.
    std::vector<std::uint8_t> pixelsOut(static_cast<std::size_t>(rgba->w) *
                                        static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy(row, row + static_cast<std::ptrdiff_t>(rgba->w) * 4,
                  pixelsOut.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    Line made;
    made.size = {rgba->w, rgba->h};
    made.texture = GlImages::Upload(made.size, pixelsOut.data(), false);
    made.lastUsed = m_frame;
    SDL_FreeSurface(rgba);
    // Map elements keep their address when the table grows, so the pointer holds until a sweep in
    // Begin erases the line.
    return &m_lines.emplace(std::move(key), made).first->second;
}

glm::vec2 GlOverlay::MeasureText(std::string_view text, float size, bool bold) {
    // Rounded just as in Text, so the measured size is that of the font drawn. Only the font is
    // needed here; no texture is made.
    const int pixels = std::max(1, static_cast<int>(std::lround(size * m_pixelScale)));
    TTF_Font* font = Font(pixels, bold);
    if (!font || text.empty()) return glm::vec2(0.0f);
    int w = 0;
    int h = 0;
    if (Ttf().SizeUTF8(font, std::string(text).c_str(), &w, &h) != 0) return glm::vec2(0.0f);
    return glm::vec2(static_cast<float>(w), static_cast<float>(h)) / m_pixelScale;
}

void GlOverlay::Text(const OverlayText& text) {
    if (text.text.empty() || text.color.w <= 0.0f || text.size <= 0.0f) return;
    const int pixels = std::max(1, static_cast<int>(std::lround(text.size * m_pixelScale)));
    const Line* line = RenderLine(text.text, pixels, text.bold);
    if (!line) return;
    const glm::vec2 size = glm::vec2(line->size) / m_pixelScale;
    float left = text.position.x - size.x * 0.5f;
    if (text.align == TextAlign::Left) left = text.position.x;
    if (text.align == TextAlign::Right) left = text.position.x - size.x;
    // Glyphs are rendered for whole drawable pixels: land the corner on one so they stay sharp.
    glm::vec2 corner(left, text.position.y - size.y * 0.5f);
    // At a scale of 1.5, a corner at 10.1 becomes 15.15, rounds to 15 and returns as 10.
    corner = glm::round(corner * m_pixelScale) / m_pixelScale;
    UseTexture(line->texture);
    AddQuad(corner + size * 0.5f, size, 0.0f, {0.0f, 0.0f, 1.0f, 1.0f}, text.color);
}

void GlOverlay::PushClip(glm::vec2 min, glm::vec2 max) {
    // Quads already waiting were painted under the previous clip and must be drawn with it.
    Flush();
    glm::ivec4 outer = m_clips.empty() ? m_picture : m_clips.back();
    const glm::vec2 origin(m_picture.x, m_picture.y);
    glm::ivec2 lo = glm::ivec2(glm::round(origin + min * m_pixelScale));
    glm::ivec2 hi = glm::ivec2(glm::round(origin + max * m_pixelScale));
    lo = glm::max(lo, glm::ivec2(outer.x, outer.y));
    hi = glm::min(hi, glm::ivec2(outer.x + outer.z, outer.y + outer.w));
    // A clip wholly outside its parent becomes empty: with a parent ending at 100 and a clip from
    // 120 to 150, the width is max(0, 100 - 120) = 0. glScissor rejects negative sizes.
    m_clips.push_back({lo.x, lo.y, std::max(0, hi.x - lo.x), std::max(0, hi.y - lo.y)});
    ApplyClip();
}

void GlOverlay::PopClip() {
    if (m_clips.empty()) return;
    Flush();
    m_clips.pop_back();
    ApplyClip();
}

void GlOverlay::ApplyClip() {
    const glm::ivec4 r = m_clips.empty() ? m_picture : m_clips.back();
    glScissor(r.x, r.y, r.z, r.w);
}

}  // namespace engine
