// Resource paths to files: what a content path may name, and that it stays below the assets root.
#include <algorithm>
#include <system_error>

#include "engine/content/Content.h"

namespace engine {

std::optional<std::filesystem::path> Content::Resolve(std::string_view resourcePath,
                                                      std::string_view extension, std::string* error) const {
    auto refuse = [&](std::string_view why) -> std::optional<std::filesystem::path> {
        if (error)
            *error = "resource path \"" + std::string(resourcePath) + "\" refused: " + std::string(why);
        return std::nullopt;
    };
    if (resourcePath.empty()) return refuse("empty");
    if (resourcePath.front() == '/') return refuse("absolute paths are not allowed");
    if (resourcePath.find('\\') != std::string_view::npos) return refuse("backslashes are not allowed");
    if (resourcePath.find('\0') != std::string_view::npos) return refuse("contains a NUL byte");
    std::string_view rest = resourcePath;
    for (bool last = false; !last;) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        // Every part counts, the one after a trailing slash too.
        if (part.empty() || part == "." || part == "..")
            return refuse("it must name a file below the assets root");
        last = slash == std::string_view::npos;
        if (!last) rest = rest.substr(slash + 1);
    }
    std::filesystem::path file = m_root / (std::string(resourcePath) + std::string(extension));
    // Links inside the assets folder could still lead out of it: compare the real locations.
    std::error_code ec;
    std::filesystem::path realRoot = std::filesystem::weakly_canonical(m_root, ec);
    std::filesystem::path realFile =
        ec ? std::filesystem::path() : std::filesystem::weakly_canonical(file, ec);
    // A loop of links, or a folder that cannot be entered: where the file lies cannot be told.
    if (ec) return refuse("its location cannot be resolved (" + ec.message() + ")");
    auto [rootEnd, fileIt] =
        std::mismatch(realRoot.begin(), realRoot.end(), realFile.begin(), realFile.end());
    if (rootEnd != realRoot.end()) return refuse("it leads outside the assets root");
    return file;
}

bool Content::Exists(std::string_view resourcePath) const {
    auto file = Resolve(resourcePath, ".json", nullptr);
    std::error_code ec;
    return file && std::filesystem::is_regular_file(*file, ec);
}

}  // namespace engine
