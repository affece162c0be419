// The content check: every file below the assets root loaded, and every template and scene built once
// on a scratch world, so that each problem a player could meet is reported up front.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"

namespace engine {

std::vector<std::string> Content::CheckAll(World& scratch) {
    std::vector<std::string> problems;
    ErrorSink previous = m_sink;
    // A broken template is met again wherever it is included: report each problem once.
    m_sink = [&](std::string_view message) {
        if (std::find(problems.begin(), problems.end(), message) == problems.end()) {
            problems.emplace_back(message);
        }
    };
    ClearCache();
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // Listed from a root without a trailing separator, so each file's path below it is plain to take.
    const std::filesystem::path listRoot = m_root.has_filename() ? m_root : m_root.parent_path();
    for (auto it = std::filesystem::recursive_directory_iterator(listRoot, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Links are followed; a broken or looping one is listed, so that reading it reports why.
        std::error_code typeError;
        const bool folder = it->is_directory(typeError);
        if (!folder && it->path().extension() == ".json") files.push_back(it->path());
    }
    if (ec) problems.push_back(m_root.string() + ": cannot list the assets folder (" + ec.message() + ")");
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // The link's own name, not its target's: that is the name content uses.
        std::string path = file.lexically_relative(listRoot).replace_extension("").generic_string();
        std::string shown;
        auto j = ReadJson(path, &shown);
        if (!j) continue;
        if (j->is_object() && j->contains("objects")) {
            if (const Scene* scene = LoadScene(path)) TryBuild(scratch, *scene);
        } else if (j->is_object() && (j->contains("name") || j->contains("template"))) {
            if (const Template* tmpl = LoadTemplate(path)) TryBuild(scratch, *tmpl);
        }
        // Anything else is a data asset: being valid JSON is all that can be checked here; its reader
        // checks the rest when it loads it.
    }
    scratch.Frame(0.0);
    m_sink = previous;
    ClearCache();
    return problems;
}

}  // namespace engine
