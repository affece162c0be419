/*
 * Turns PNG files into OpenGL textures and caches them by resource path. Get resolves a path
 * through Content, decodes the file with stb_image and hands the pixels to Upload, which flips the
 * rows and creates the texture. Failures are cached too, as 0, and the caller gets the white pixel
 * in their place. Construction, loading and destruction make GL calls, so they need a current
 * context.
 */
#include "engine/render/GlImages.h"

#include <vector>

#include <stb_image.h>

#include "engine/content/Content.h"
#include "engine/core/Log.h"

namespace engine {

GlImages::GlImages(const Content& content) : m_content(content) {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    m_white = Upload({1, 1}, white, false);
}

GlImages::~GlImages() {
    for (const auto& [path, texture] : m_loaded) {
        if (texture != 0) glDeleteTextures(1, &texture);
    }
    glDeleteTextures(1, &m_white);
}

// Leaves the new texture bound to GL_TEXTURE_2D, so a caller in the middle of drawing must bind
// its own again. The caller owns the returned name.
GLuint GlImages::Upload(glm::ivec2 size, const std::uint8_t* rgba, bool mipmaps) {
    const auto rowBytes = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> flipped(rowBytes * static_cast<std::size_t>(size.y));
    for (int y = 0; y < size.y; ++y) {
        // With three rows, target row 0 takes source row 2, so v = 0 is the bottom of the image.
        const std::uint8_t* from = rgba + rowBytes * static_cast<std::size_t>(size.y - 1 - y);
        std::copy(from, from + rowBytes,
                  flipped.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y)));
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter expects mipmaps; without this line the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return texture;
}

GLuint GlImages::Get(std::string_view path) {
    if (path.empty()) return m_white;
    // Heterogeneous lookup is not in this standard library's unordered_map: build the key once per
    // call, which only the few textured draws of a frame pay.
    std::string key(path);
    if (auto it = m_loaded.find(key); it != m_loaded.end()) return it->second != 0 ? it->second : m_white;
    GLuint texture = 0;
    std::string error;
    if (auto file = m_content.Resolve(path, ".png", &error)) {
        int w = 0;
        int h = 0;
        int channels = 0;
        // The final 4 makes stb_image return RGBA whatever the file holds, matching the four bytes
        // per pixel that Upload reads.
        if (stbi_uc* pixels = stbi_load(file->string().c_str(), &w, &h, &channels, 4)) {
            texture = Upload({w, h}, pixels, true);
            stbi_image_free(pixels);
        } else {
            error = file->string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
        }
    }
    // Plenty of content names an image only as a hint for a flat colour: say so once, not per frame.
    if (texture == 0) Log::Info("image \"" + key + "\" not drawn, plain colour instead (" + error + ")");
    m_loaded.emplace(std::move(key), texture);
    return texture != 0 ? texture : m_white;
}

}  // namespace engine
