// Content's face: where problems go, the cache of parsed files, and loading a file of each kind.
// Paths are resolved in ContentPaths.cpp, nodes parsed in ContentParse.cpp, copies built in
// ContentInstantiate.cpp and the whole folder checked in ContentCheck.cpp.
#include "engine/content/Content.h"

#include <cstdio>

#include "engine/content/ContentFile.h"
#include "engine/content/Fields.h"
#include "engine/content/JsonFields.h"
#include "engine/content/Template.h"

namespace engine {

using nlohmann::json;

// Every load takes the same path: look in the cache for that kind of file, read and parse the JSON
// through ReadJson, check its shape, then store the result under its resource path. A failed load
// is reported and not cached, so the next request reads the file again. The caches hold
// unique_ptrs, so a pointer handed out stays good while other entries are added, and templates may
// load further templates while being parsed. Messages go through Report to one sink, which starts
// as stderr.
Content::Content(std::filesystem::path assetsRoot, const ComponentRegistry& registry)
    : m_root(std::move(assetsRoot)), m_registry(registry) {
    m_sink = [](std::string_view message) {
        // A string_view need not end in a null byte, so the length is passed as the precision.
        std::fprintf(stderr, "pipeskate: %.*s\n", static_cast<int>(message.size()), message.data());
    };
}

// Defined here because the header only declares Template and Scene, and destroying the unique_ptrs
// in the caches needs the complete types.
Content::~Content() = default;

void Content::Report(std::string_view message) {
    // Calling an empty std::function throws, so an empty sink silences reports instead.
    if (m_sink) m_sink(message);
}

// Frees the parsed values, so pointers from earlier LoadTemplate, LoadScene and LoadData calls
// must not be used afterwards.
void Content::ClearCache() {
    m_templates.clear();
    m_scenes.clear();
    m_data.clear();
}

std::optional<json> Content::ReadJson(std::string_view resourcePath, std::string* fileOut) {
    std::string error;
    auto file = Resolve(resourcePath, ".json", &error);
    if (!file) {
        Report(error);
        return std::nullopt;
    }
    std::string shown = std::string(resourcePath) + ".json";
    if (fileOut) *fileOut = shown;
    std::optional<std::string> text = ReadContentFile(*file, &error);
    // Parsing is skipped when reading failed, which keeps the reader's message in error.
    std::optional<json> value = text ? ParseContentJson(*text, &error) : std::nullopt;
    // A place in the text reads FILE:LINE:COLUMN, as compilers write it; others FILE: what.
    const bool atLine = !error.empty() && error.front() >= '0' && error.front() <= '9';
    if (!value) Report(shown + (atLine ? ":" : ": ") + error);
    return value;
}

const Template* Content::LoadTemplate(std::string_view resourcePath) {
    std::string key(resourcePath);
    if (auto it = m_templates.find(key); it != m_templates.end()) return it->second.get();
    std::string file;
    auto j = ReadJson(resourcePath, &file);
    if (!j) return nullptr;
    if (j->is_object() && j->contains("objects")) {
        Report(file + ": /: expected an object template, found a scene");
        return nullptr;
    }
    auto tmpl = std::make_unique<Template>();
    tmpl->path = key;
    // Include in ContentParse.cpp searches this stack. If A includes B and B includes A, the stack
    // is [A, B] when B's node is read, so A is found and refused. The cache can't stop such a
    // loop, as A is stored only after its parse ends.
    m_includeStack.push_back(key);
    bool ok = ParseNode(*j, file, "", tmpl->root);
    m_includeStack.pop_back();
    if (!ok) return nullptr;
    return m_templates.emplace(key, std::move(tmpl)).first->second.get();
}

const Scene* Content::LoadScene(std::string_view resourcePath) {
    std::string key(resourcePath);
    if (auto it = m_scenes.find(key); it != m_scenes.end()) return it->second.get();
    std::string file;
    auto j = ReadJson(resourcePath, &file);
    if (!j) return nullptr;
    if (!j->is_object() || !j->contains("objects") || !(*j)["objects"].is_array()) {
        Report(file + ": /objects: expected a scene with a list of objects");
        return nullptr;
    }
    auto scene = std::make_unique<Scene>();
    scene->path = key;
    bool ok = true;
    const json& objects = (*j)["objects"];
    // Parsing goes on after a bad node so that one load reports the problems of all nodes; the
    // scene is still refused below.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        TemplateNode node;
        if (ParseNode(objects[i], file, "/objects/" + std::to_string(i), node)) {
            scene->roots.push_back(std::move(node));
        } else {
            ok = false;
        }
    }
    if (!ok) return nullptr;
    return m_scenes.emplace(key, std::move(scene)).first->second.get();
}

const json* Content::LoadData(std::string_view resourcePath) {
    std::string key(resourcePath);
    if (auto it = m_data.find(key); it != m_data.end()) return it->second.get();
    auto j = ReadJson(resourcePath, nullptr);
    if (!j) return nullptr;
    return m_data.emplace(key, std::make_unique<json>(std::move(*j))).first->second.get();
}

bool Content::ReadDataAsset(std::string_view resourcePath, std::string_view kind,
                            const std::function<void(FieldVisitor&)>& visitFields) {
    const json* j = LoadData(resourcePath);
    if (!j) return false;
    std::string file = std::string(resourcePath) + ".json";
    // The order matters: indexing a const json by a key it lacks is undefined, so contains comes
    // first.
    if (!j->is_object() || !j->contains("kind") || (*j)["kind"] != kind) {
        Report(file + ": /kind: expected \"" + std::string(kind) + "\", got " +
               (j->is_object() && j->contains("kind") ? Describe((*j)["kind"]) : std::string("nothing")));
        return false;
    }
    // The cached value is shared and const, so "kind" is removed from a copy.
    json fields = *j;
    fields.erase("kind");
    std::vector<PendingRef> refs;
    std::vector<std::string> errors;
    JsonFieldReader reader(fields, file + ": ", refs, errors);
    visitFields(reader);
    reader.Finish(kind);
    for (const std::string& e : errors)
        Report(e);
    return errors.empty();
}

}  // namespace engine
