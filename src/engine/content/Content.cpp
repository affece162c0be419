#include "engine/content/Content.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/content/ContentFile.h"
#include "engine/content/Fields.h"
#include "engine/content/JsonFields.h"
#include "engine/core/Assert.h"
#include "engine/core/Transform.h"

namespace engine {

using nlohmann::json;

namespace {

GameObject* FollowIndexPath(GameObject* root, std::string_view path) {
    GameObject* at = root;
    while (at && !path.empty()) {
        std::size_t slash = path.find('/');
        std::string part(path.substr(0, slash));
        int index = std::atoi(part.c_str());
        at = index >= 0 && index < at->ChildCount() ? at->Child(index) : nullptr;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

}  // namespace

struct Content::ResolveScope {
    GameObject* root = nullptr;           // a template copy's root
    std::vector<GameObject*> sceneRoots;  // or a scene's top-level objects
    std::vector<GameObject*> externals;   // targets outside a cloned subtree
    std::vector<PendingRef> refs;
    std::vector<std::string>* errors = nullptr;
};

Content::Content(std::filesystem::path assetsRoot, const ComponentRegistry& registry)
    : m_root(std::move(assetsRoot)), m_registry(registry) {
    m_sink = [](std::string_view message) {
        std::fprintf(stderr, "pipeskate: %.*s\n", static_cast<int>(message.size()), message.data());
    };
}

void Content::Report(std::string message) {
    if (m_sink) m_sink(message);
}

void Content::ClearCache() {
    m_templates.clear();
    m_scenes.clear();
    m_data.clear();
}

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
    std::optional<json> value = text ? ParseContentJson(*text, &error) : std::nullopt;
    // A place in the text reads FILE:LINE:COLUMN, as compilers write it; others FILE: what.
    const bool atLine = !error.empty() && error.front() >= '0' && error.front() <= '9';
    if (!value) Report(shown + (atLine ? ":" : ": ") + error);
    return value;
}

bool Content::ParseNode(const json& j, const std::string& file, const std::string& pointer,
                        TemplateNode& out) {
    bool ok = true;
    auto fail = [&](const std::string& where, std::string_view expected, const json* got) {
        Report(file + ": " + (where.empty() ? "/" : where) + ": expected " + std::string(expected) +
               (got ? ", got " + Describe(*got) : std::string()));
        ok = false;
    };
    // A value with a number out of range is named by that number's place and the range.
    auto failNumbers = [&](const std::string& where, std::string_view expected, const json& got,
                           bool floats) {
        Report(file + ": " + ExpectedMessage(where, expected, got, floats));
        ok = false;
    };
    if (!j.is_object()) {
        fail(pointer, "an object node", &j);
        return false;
    }
    out.file = file;
    out.pointer = pointer;

    static const std::set<std::string, std::less<>> kNodeKeys = {
        "name", "active", "layer", "position", "rotation", "scale", "components", "children", "template"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!kNodeKeys.contains(it.key())) {
            fail(pointer + "/" + Escape(it.key()),
                 "one of name, active, layer, position, rotation, scale, components, children, template",
                 nullptr);
        }
    }

    if (auto it = j.find("template"); it != j.end()) {
        if (!it->is_string()) {
            fail(pointer + "/template", "a template resource path", &*it);
            return false;
        }
        std::string path = it->get<std::string>();
        if (std::find(m_includeStack.begin(), m_includeStack.end(), path) != m_includeStack.end()) {
            fail(pointer + "/template", "a template that does not include itself", &*it);
            return false;
        }
        const Template* included = LoadTemplate(path);
        if (!included) {
            fail(pointer + "/template", "a loadable template", &*it);
            return false;
        }
        // The copy keeps the included file's own place, so messages about its components name it.
        out = included->root;
        out.included = true;
        if (j.contains("components") || j.contains("children")) {
            fail(pointer,
                 "no components or children next to \"template\" (only name, active, layer and placement)",
                 nullptr);
        }
    }

    if (auto it = j.find("name"); it != j.end()) {
        it->is_string() ? void(out.name = it->get<std::string>()) : fail(pointer + "/name", "a text", &*it);
    } else if (!j.contains("template")) {
        fail(pointer + "/name", "a name (every object has one)", nullptr);
    }
    if (auto it = j.find("active"); it != j.end()) {
        it->is_boolean() ? void(out.active = it->get<bool>())
                         : fail(pointer + "/active", "true or false", &*it);
    }
    if (auto it = j.find("layer"); it != j.end()) {
        if (!ReadInt(*it, out.layer)) failNumbers(pointer + "/layer", "a whole number", *it, false);
    }
    if (auto it = j.find("position"); it != j.end()) {
        if (!ReadFloats(*it, &out.position.x, 3))
            failNumbers(pointer + "/position", "three numbers [x, y, z]", *it, true);
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        glm::vec3 euler;
        if (ReadFloats(*it, &euler.x, 3)) {
            out.rotation = Transform::FromEuler(euler);
        } else {
            failNumbers(pointer + "/rotation", "Euler angles in degrees [x, y, z]", *it, true);
        }
    }
    if (auto it = j.find("scale"); it != j.end()) {
        float uniform = 0.0f;
        if (ReadFloat(*it, uniform)) {
            out.scale = glm::vec3(uniform);
        } else if (!ReadFloats(*it, &out.scale.x, 3)) {
            failNumbers(pointer + "/scale", "a number or three numbers [x, y, z]", *it, true);
        }
    }
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) {
            fail(pointer + "/components", "a list of components", &*it);
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const json& c = (*it)[i];
                std::string where = pointer + "/components/" + std::to_string(i);
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    fail(where + "/type", "a component type name",
                         c.is_object() && c.contains("type") ? &c["type"] : nullptr);
                    continue;
                }
                const auto* entry = m_registry.Find(c["type"].get<std::string>());
                if (!entry) {
                    fail(where + "/type", "a known component type", &c["type"]);
                    continue;
                }
                // Check the fields now, on a scratch instance, so a bad file fails when it is loaded.
                std::vector<PendingRef> refs;
                std::vector<std::string> errors;
                auto scratch = entry->make();
                JsonFieldReader reader(c, file + ": " + where, refs, errors);
                scratch->VisitFields(reader);
                reader.Finish(entry->name);
                // Index and external forms are how a copy of a live object travels, never content.
                for (const PendingRef& ref : refs) {
                    if (ref.value.is_object()) {
                        errors.push_back(ref.where + ": expected a path of child names, or null, got " +
                                         Describe(ref.value));
                    }
                }
                for (std::string& e : errors) {
                    Report(std::move(e));
                    ok = false;
                }
                TemplateNode::ComponentDef def;
                def.type = entry;
                def.fields = c;
                def.fields.erase("type");
                def.pointer = where;
                out.components.push_back(std::move(def));
            }
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            fail(pointer + "/children", "a list of objects", &*it);
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                TemplateNode child;
                if (ParseNode((*it)[i], file, pointer + "/children/" + std::to_string(i), child)) {
                    out.children.push_back(std::move(child));
                } else {
                    ok = false;
                }
            }
        }
    }
    return ok;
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
    if (!j->is_object() || !j->contains("kind") || (*j)["kind"] != kind) {
        Report(file + ": /kind: expected \"" + std::string(kind) + "\", got " +
               (j->is_object() && j->contains("kind") ? Describe((*j)["kind"]) : std::string("nothing")));
        return false;
    }
    json fields = *j;
    fields.erase("kind");
    std::vector<PendingRef> refs;
    std::vector<std::string> errors;
    JsonFieldReader reader(fields, file + ": ", refs, errors);
    visitFields(reader);
    reader.Finish(kind);
    for (std::string& e : errors)
        Report(std::move(e));
    return errors.empty();
}

GameObject* Content::Build(World& world, const TemplateNode& node, GameObject* parent, ResolveScope& outer,
                           bool& ok) {
    // An included template's paths start from its own root, wherever it was included: resolve them in
    // a scope of their own once its subtree is complete.
    ResolveScope own;
    ResolveScope& scope = node.included ? own : outer;
    GameObject& object = world.CreateObject(node.name, parent);
    object.SetLayer(node.layer);
    Transform& t = object.GetTransform();
    t.SetLocalPosition(node.position);
    t.SetLocalRotation(node.rotation);
    t.SetLocalScale(node.scale);
    for (const auto& def : node.components) {
        std::unique_ptr<Component> component = def.type->make();
        std::vector<std::string> errors;
        JsonFieldReader reader(def.fields, node.file + ": " + def.pointer, scope.refs, errors);
        component->VisitFields(reader);
        for (std::string& e : errors) {
            Report(std::move(e));
            ok = false;
        }
        object.Attach(std::move(component), false);
    }
    for (const TemplateNode& child : node.children)
        Build(world, child, &object, scope, ok);
    if (node.included) {
        own.root = &object;
        ok = ResolveRefs(own) && ok;
    }
    // Set the flag last: building below an inactive node must not run hooks, and awakening comes after.
    if (!node.active) object.SetActive(false);
    return &object;
}

bool Content::ResolveRefs(ResolveScope& scope) {
    bool ok = true;
    for (PendingRef& ref : scope.refs) {
        GameObject* target = nullptr;
        const json& v = ref.value;
        if (v.is_null()) {
            ref.binding.set(nullptr);
            continue;
        }
        if (v.is_object() && v.contains("external")) {
            std::size_t index = v["external"].get<std::size_t>();
            target = index < scope.externals.size() ? scope.externals[index] : nullptr;
        } else if (v.is_object() && v.contains("index")) {
            target = FollowIndexPath(scope.root, v["index"].get<std::string>());
        } else if (v.is_string()) {
            std::string path = v.get<std::string>();
            if (scope.root) {
                target = scope.root->FindPath(path);
            } else {
                std::string_view first = std::string_view(path).substr(0, path.find('/'));
                std::string_view rest = path.find('/') == std::string::npos
                                            ? std::string_view()
                                            : std::string_view(path).substr(path.find('/') + 1);
                for (GameObject* root : scope.sceneRoots) {
                    if (root->Name() == first) {
                        target = root->FindPath(rest);
                        break;
                    }
                }
            }
            if (!target) {
                Report(ref.where + ": expected a path to an object of this template, got " + Describe(v) +
                       " (no such object)");
                ok = false;
                continue;
            }
        }
        if (!ref.binding.set(target)) {
            Report(ref.where + ": expected an object with a " + std::string(ref.binding.typeName) + ", got " +
                   Describe(v) + " (it has none of that type)");
            ok = false;
        }
    }
    return ok;
}

GameObject* Content::Instantiate(World& world, const Template& tmpl, const Placement& placement) {
    ResolveScope scope;
    bool ok = true;
    GameObject* parent = placement.kind == Placement::Kind::Own ? nullptr : placement.parent;
    GameObject* root = Build(world, tmpl.root, parent, scope, ok);
    if (placement.kind == Placement::Kind::AtPose) {
        root->GetTransform().SetPositionAndRotation(placement.position, placement.rotation);
    }
    scope.root = root;
    ok = ResolveRefs(scope) && ok;
    if (!ok) {
        world.Destroy(*root);
        return nullptr;
    }
    world.Awaken(*root);
    return root;
}

GameObject* Content::Instantiate(World& world, std::string_view resourcePath, const Placement& placement) {
    const Template* tmpl = LoadTemplate(resourcePath);
    return tmpl ? Instantiate(world, *tmpl, placement) : nullptr;
}

GameObject* Content::Clone(World& world, const GameObject& original, GameObject* parent) {
    ResolveScope scope;
    // Describe the live subtree as a template, then build that.
    std::function<TemplateNode(const GameObject&)> describe = [&](const GameObject& o) {
        TemplateNode node;
        node.name = o.Name();
        node.active = o.ActiveSelf();
        node.layer = o.Layer();
        node.position = o.GetTransform().LocalPosition();
        node.rotation = o.GetTransform().LocalRotation();
        node.scale = o.GetTransform().LocalScale();
        node.file = "copy of " + original.Name();
        for (const auto& c : o.Components()) {
            if (c->IsDestroying()) continue;
            const auto* entry = m_registry.Find(m_registry.NameOf(*c));
            PS_ASSERT(entry != nullptr, "copying a component whose type is not registered");
            TemplateNode::ComponentDef def;
            def.type = entry;
            def.fields = json::object();
            JsonFieldWriter writer(def.fields, original, scope.externals);
            c->VisitFields(writer);
            node.components.push_back(std::move(def));
        }
        for (const auto& child : o.Children()) {
            if (!child->IsDestroying()) node.children.push_back(describe(*child));
        }
        return node;
    };
    TemplateNode node = describe(original);
    bool ok = true;
    GameObject* root = Build(world, node, parent, scope, ok);
    root->GetTransform().SetPositionAndRotation(original.GetTransform().Position(),
                                                original.GetTransform().Rotation());
    scope.root = root;
    ok = ResolveRefs(scope) && ok;
    PS_ASSERT(ok, "a copy of a live object failed to resolve its references");
    world.Awaken(*root);
    return root;
}

bool Content::BuildScene(World& world, const Scene& scene) {
    ResolveScope scope;
    bool ok = true;
    for (const TemplateNode& node : scene.roots)
        scope.sceneRoots.push_back(Build(world, node, nullptr, scope, ok));
    ok = ResolveRefs(scope) && ok;
    // Awaken even after a broken reference: the rest of the scene is still worth running, and every
    // problem has been reported.
    for (GameObject* root : scope.sceneRoots)
        world.Awaken(*root);
    return ok;
}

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
            if (const Scene* scene = LoadScene(path)) {
                // Build without hooks to check references, then throw it away.
                ResolveScope scope;
                bool ok = true;
                for (const TemplateNode& node : scene->roots)
                    scope.sceneRoots.push_back(Build(scratch, node, nullptr, scope, ok));
                ResolveRefs(scope);
                for (GameObject* root : scope.sceneRoots)
                    scratch.Destroy(*root);
            }
        } else if (j->is_object() && (j->contains("name") || j->contains("template"))) {
            if (const Template* tmpl = LoadTemplate(path)) {
                ResolveScope scope;
                bool ok = true;
                GameObject* root = Build(scratch, tmpl->root, nullptr, scope, ok);
                scope.root = root;
                ResolveRefs(scope);
                scratch.Destroy(*root);
            }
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
