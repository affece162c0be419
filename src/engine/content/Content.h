// Content by resource path: object templates, scenes and data assets, all JSON files under one assets
// root. A resource path names a file below the root without its extension ("Prefab/Map/map1" is
// <root>/Prefab/Map/map1.json); a path that would leave the root is refused.
//
// Object node format (templates are one node, scenes are {"objects": [nodes]}):
//   { "name": "rope", "active": true, "layer": 0,
//     "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z] or a number,
//     "components": [ { "type": "Rope", <fields> } ],
//     "children": [ <nodes> ] }
// A node may instead be { "template": "Prefab/...", ...overrides of name, active, layer, placement },
// which copies that template in place. Reference fields are paths of child names below the template
// root ("Body/Head"; "." is the root; in a scene the first name is a top-level object), or null.
//
// Errors name the file, the JSON pointer and what was expected:
//   Prefab/Map/map1.json: /children/2/components/0/speed: expected a number, got "fast"
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/Placement.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

class FieldVisitor;

struct Scene;
struct Template;
struct TemplateNode;

class Content {
public:
    using ErrorSink = std::function<void(std::string_view)>;

    Content(std::filesystem::path assetsRoot, const ComponentRegistry& registry);
    ~Content();
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    const ComponentRegistry& Registry() const { return m_registry; }

    /// The file of a resource path with the given extension, or nullopt (with *error set) when the path
    /// is empty, absolute, has "." or ".." parts or backslashes, or leads outside the root.
    std::optional<std::filesystem::path> Resolve(std::string_view resourcePath, std::string_view extension,
                                                 std::string* error) const;
    /// Whether a JSON resource exists at the path (false for refused paths).
    bool Exists(std::string_view resourcePath) const;

    /// The template at the path, parsed once and cached; nullptr after reporting the problem.
    const Template* LoadTemplate(std::string_view resourcePath);
    const Scene* LoadScene(std::string_view resourcePath);
    /// A JSON data asset, parsed once and cached; nullptr after reporting the problem.
    const nlohmann::json* LoadData(std::string_view resourcePath);

    /// Reads a data asset ({"kind": kind, <fields>}) into a field list. False, after reporting, when
    /// the asset is missing, of another kind or malformed (the well-formed fields may have been read
    /// by then: read into a fresh object and drop it on failure).
    bool ReadDataAsset(std::string_view resourcePath, std::string_view kind,
                       const std::function<void(FieldVisitor&)>& visitFields);

    /// Makes a copy of a template. Created hooks run before this returns, after every reference in
    /// the copy is resolved. Returns nullptr after reporting a problem (a broken reference).
    GameObject* Instantiate(World& world, const Template& tmpl, const Placement& placement);
    /// Loads and copies in one step; nullptr when the template can't be had.
    GameObject* Instantiate(World& world, std::string_view resourcePath, const Placement& placement);
    /// Copies a live object with its content fields, under parent, at the original's world placement.
    /// References into the copied subtree point into the copy; others keep their targets.
    GameObject* Clone(World& world, const GameObject& original, GameObject* parent);
    /// Builds a scene's objects into the world now.
    bool BuildScene(World& world, const Scene& scene);

    /// Loads every template, scene and data asset below the root and reports every problem found;
    /// returns the problems (empty when all is well).
    std::vector<std::string> CheckAll(World& scratch);

    /// Where problems go; the default writes them to stderr. Content problems are reported whatever
    /// the game log's switch says.
    void SetErrorSink(ErrorSink sink) { m_sink = std::move(sink); }
    void Report(std::string_view message);

    /// Drops every cached file (tests that rewrite assets).
    void ClearCache();

private:
    struct ResolveScope;
    struct NodeParse;

    std::filesystem::path m_root;
    const ComponentRegistry& m_registry;
    ErrorSink m_sink;
    std::unordered_map<std::string, std::unique_ptr<Template>> m_templates;
    std::unordered_map<std::string, std::unique_ptr<Scene>> m_scenes;
    std::unordered_map<std::string, std::unique_ptr<nlohmann::json>> m_data;
    std::vector<std::string> m_includeStack;

    std::optional<nlohmann::json> ReadJson(std::string_view resourcePath, std::string* fileOut);
    bool ParseNode(const nlohmann::json& j, const std::string& file, const std::string& pointer,
                   TemplateNode& out);
    GameObject* Build(World& world, const TemplateNode& node, GameObject* parent, ResolveScope& scope,
                      bool& ok);
    bool ResolveRefs(ResolveScope& scope);
    // A scene's top-level objects built and their references bound, not yet awake; ok is cleared on a
    // problem.
    std::vector<GameObject*> BuildSceneObjects(World& world, const Scene& scene, bool& ok);
    // Builds a copy on a scratch world without hooks, to check its references, then destroys it.
    void TryBuild(World& scratch, const Scene& scene);
    void TryBuild(World& scratch, const Template& tmpl);
};

}  // namespace engine
