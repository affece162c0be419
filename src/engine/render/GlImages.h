// Images for the OpenGL renderer: PNG files from the assets folder, by resource path, uploaded once
// and kept for the renderer's lifetime, plus the one white pixel that stands for "no image" so every
// draw can sample a texture. Internal to the GL backend.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

#include <epoxy/gl.h>

namespace engine {

class Content;

class GlImages {
public:
    explicit GlImages(const Content& content);
    ~GlImages();
    GlImages(const GlImages&) = delete;
    GlImages& operator=(const GlImages&) = delete;

    /// The white pixel.
    GLuint White() const { return m_white; }
    /// The image at a resource path (<root>/<path>.png), loaded on first use; White() for an empty
    /// path, and for a missing or unreadable file (reported once).
    GLuint Get(std::string_view path);

    /// Uploads rgba pixels given top row first (as files and fonts give them) so that texture v runs
    /// up; with mipmaps for images drawn in the scene at any distance.
    static GLuint Upload(glm::ivec2 size, const std::uint8_t* rgba, bool mipmaps);

private:
    const Content& m_content;
    GLuint m_white = 0;
    std::unordered_map<std::string, GLuint> m_loaded;  // 0: missing
};

}  // namespace engine
