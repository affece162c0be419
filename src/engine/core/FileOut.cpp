/*
 * Writes a file whole and reports a failed step with its system reason. Pictures are encoded in
 * memory first, so an encoding failure leaves the old file untouched; a write failing after the
 * open does not.
 */
#include "engine/core/FileOut.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <stb_image_write.h>

namespace engine {

bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
    auto fail = [&](int code) {
        if (error)
            *error = "cannot write " + file.string() + " (" + std::strerror(code != 0 ? code : EIO) + ")";
        return false;
    };
    // Cleared so that a failure setting no errno reports EIO, not a stale code.
    errno = 0;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return fail(errno);
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
    // Saved now because fclose, which runs even after a failed write, may change errno.
    const int writeError = errno;
    // A full disk may tell only when the file is closed.
    if (std::fclose(out) != 0 || !written) return fail(written ? errno : writeError);
    return true;
}

bool WritePngFile(const std::filesystem::path& file, int width, int height, const void* rgba, int stride,
                  std::string* error) {
    std::string encoded;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    // Four bytes per pixel: a row 100 wide fills 400, so stride must be at least that.
    if (stbi_write_png_to_func(append, &encoded, width, height, 4, rgba, stride) == 0) {
        if (error) *error = "cannot encode the picture for " + file.string();
        return false;
    }
    return WriteWholeFile(file, encoded, error);
}

}  // namespace engine
