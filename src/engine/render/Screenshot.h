// Pictures of the frame as PNG files, from a window or from an offscreen surface (SDL's "offscreen"
// video driver, which needs no display server), with the GL context current on this thread. Also the
// plain image type tests sample pixels from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// Eight-bit rgba pixels, top row first (the order of image files).
struct Image {
    glm::ivec2 size{0};
    std::vector<std::uint8_t> rgba;

    /// The pixel in column x of row y, rows counted from the top; (0, 0, 0, 0) outside the image.
    glm::ivec4 Pixel(int x, int y) const;
};

class Screenshot {
public:
    /// Reads a rectangle (x, y of its lower-left corner from the lower-left of the surface, width,
    /// height) of what has been drawn this frame, before it is shown. False with *error set when no GL
    /// context is current or the rectangle is empty.
    static bool Read(glm::ivec4 rect, Image& out, std::string* error);
    /// Writes the current frame as a PNG: the current viewport, which the renderer leaves on the
    /// picture (bars left out). Call after the frame is drawn and before it is shown.
    static bool Write(const std::filesystem::path& path, std::string* error);
    static bool WritePng(const Image& image, const std::filesystem::path& path, std::string* error);
    static bool ReadPng(const std::filesystem::path& path, Image& out, std::string* error);
};

}  // namespace engine
