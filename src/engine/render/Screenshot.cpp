/*
 * Copies drawn pixels out of OpenGL and moves images to and from PNG files. Write takes the
 * current viewport as its rectangle, passes it to Read, and hands the resulting image to WritePng;
 * ReadPng goes the other way and needs no GL context. Images in memory hold four bytes a pixel
 * with the top row first, so Read turns over the rows that GL delivers from the bottom up.
 * Failures return false and fill the error text only if the caller passed a pointer for it.
 */
#include "engine/render/Screenshot.h"

#include <algorithm>

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image.h>

#include "engine/core/FileOut.h"

namespace engine {

glm::ivec4 Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= size.x || y >= size.y) return glm::ivec4(0);
    // Four bytes a pixel, row after row: in an image 4 wide, pixel (1, 2) starts at (2 * 4 + 1) *
    // 4 = 36.
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(size.x) + static_cast<std::size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

bool Screenshot::Read(glm::ivec4 rect, Image& out, std::string* error) {
    if (!SDL_GL_GetCurrentContext()) {
        if (error) *error = "no OpenGL context is current";
        return false;
    }
    // Must come before the buffer is sized, since a negative width or height would turn into a
    // huge unsigned count.
    if (rect.z <= 0 || rect.w <= 0) {
        if (error) *error = "nothing drawn yet (empty picture)";
        return false;
    }
    // Read what is being drawn to: the back buffer of a window, the only buffer of a single-buffered
    // offscreen surface.
    while (glGetError() != GL_NO_ERROR) {
        // Earlier problems are not this read's: drop them so the check below sees only its own.
    }
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(static_cast<GLenum>(drawBuffer));
    // The buffer is sized for rows without padding; an alignment of 8 would pad rows of an odd
    // width and write past its end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const auto rowBytes = static_cast<std::size_t>(rect.z) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(rect.w));
    glReadPixels(rect.x, rect.y, rect.z, rect.w, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // The image is filled only after this check, so a failed read leaves the caller's image as it
    // was.
    if (GLenum problem = glGetError(); problem != GL_NO_ERROR) {
        if (error) *error = "reading the picture failed (GL error " + std::to_string(problem) + ")";
        return false;
    }
    out.size = {rect.z, rect.w};
    out.rgba.resize(bottomUp.size());
    // Row y from the top is row height - 1 - y from the bottom: with 3 rows, output row 0 comes
    // from row 2 and output row 2 from row 0.
    for (int y = 0; y < rect.w; ++y) {
        const auto from = bottomUp.begin() +
                          static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(rect.w - 1 - y));
        std::copy(from, from + static_cast<std::ptrdiff_t>(rowBytes),
                  out.rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y)));
    }
    // The surface may keep alpha from blending; a picture on screen is opaque.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;
    return true;
}

bool Screenshot::Write(const std::filesystem::path& path, std::string* error) {
    if (!SDL_GL_GetCurrentContext()) {
        if (error) *error = "no OpenGL context is current";
        return false;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    Image image;
    if (!Read({viewport[0], viewport[1], viewport[2], viewport[3]}, image, error)) return false;
    return WritePng(image, path, error);
}

bool Screenshot::WritePng(const Image& image, const std::filesystem::path& path, std::string* error) {
    // The encoder gets a bare pointer and trusts the size, so the byte count must match exactly: a
    // 2 by 3 image needs 24 bytes.
    if (image.size.x <= 0 || image.size.y <= 0 ||
        image.rgba.size() !=
            static_cast<std::size_t>(image.size.x) * static_cast<std::size_t>(image.size.y) * 4) {
        if (error) *error = "empty or malformed image";
        return false;
    }
    return WritePngFile(path, image.size.x, image.size.y, image.rgba.data(), image.size.x * 4, error);
}

bool Screenshot::ReadPng(const std::filesystem::path& path, Image& out, std::string* error) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // Asking for 4 channels makes the decoder expand grey or rgb files to rgba; the last size it
    // reports is the file's own channel count, not that of the returned pixels.
    stbi_uc* pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        if (error)
            *error = path.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
        return false;
    }
    out.size = {w, h};
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // The decoder owns its own allocation, so it is released once the bytes are copied.
    stbi_image_free(pixels);
    return true;
}

}  // namespace engine
