// Object nodes of templates and scenes, read from JSON and checked: the node's keys, an included
// template, the node's own values, its components (their fields checked on a scratch instance) and
// its children. Every problem is reported; a node with one is refused as a whole.
#include <algorithm>
#include <set>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/content/JsonFields.h"
#include "engine/content/Template.h"
#include "engine/core/Transform.h"

namespace engine {

using nlohmann::json;

// One node being parsed: where it is, what it becomes, and whether a problem was found.
struct Content::NodeParse {
    Content& content;
    const json& j;
    const std::string& file;
    const std::string& pointer;
    TemplateNode& out;
    bool ok = true;

    void Fail(const std::string& where, std::string_view expected, const json* got) {
        content.Report(file + ": " + (where.empty() ? "/" : where) + ": expected " + std::string(expected) +
                       (got ? ", got " + Describe(*got) : std::string()));
        ok = false;
    }
    // A value with a number out of range is named by that number's place and the range.
    void FailNumbers(const std::string& where, std::string_view expected, const json& got, bool floats) {
        content.Report(file + ": " + ExpectedMessage(where, expected, got, floats));
        ok = false;
    }

    void CheckKeys();
    bool Include();
    void Values();
    void Pose();
    void Components();
    void ComponentAt(const json& c, const std::string& where);
    void Children();
};

bool Content::ParseNode(const json& j, const std::string& file, const std::string& pointer,
                        TemplateNode& out) {
    NodeParse node{*this, j, file, pointer, out};
    if (!j.is_object()) {
        node.Fail(pointer, "an object node", &j);
        return false;
    }
    out.file = file;
    out.pointer = pointer;
    node.CheckKeys();
    if (!node.Include()) return false;
    node.Values();
    node.Pose();
    node.Components();
    node.Children();
    return node.ok;
}

void Content::NodeParse::CheckKeys() {
    static const std::set<std::string, std::less<>> kNodeKeys = {
        "name", "active", "layer", "position", "rotation", "scale", "components", "children", "template"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!kNodeKeys.contains(it.key())) {
            Fail(pointer + "/" + Escape(it.key()),
                 "one of name, active, layer, position, rotation, scale, components, children, template",
                 nullptr);
        }
    }
}

// A "template" node starts as a copy of that template; false when it cannot be had (nothing more of
// the node is worth reading then).
bool Content::NodeParse::Include() {
    auto it = j.find("template");
    if (it == j.end()) return true;
    if (!it->is_string()) {
        Fail(pointer + "/template", "a template resource path", &*it);
        return false;
    }
    std::string path = it->get<std::string>();
    std::vector<std::string>& stack = content.m_includeStack;
    if (std::find(stack.begin(), stack.end(), path) != stack.end()) {
        Fail(pointer + "/template", "a template that does not include itself", &*it);
        return false;
    }
    const Template* included = content.LoadTemplate(path);
    if (!included) {
        Fail(pointer + "/template", "a loadable template", &*it);
        return false;
    }
    // The copy keeps the included file's own place, so messages about its components name it.
    out = included->root;
    out.included = true;
    if (j.contains("components") || j.contains("children")) {
        Fail(pointer,
             "no components or children next to \"template\" (only name, active, layer and placement)",
             nullptr);
    }
    return true;
}

// The name, the active flag and the layer.
void Content::NodeParse::Values() {
    if (auto it = j.find("name"); it != j.end()) {
        it->is_string() ? void(out.name = it->get<std::string>()) : Fail(pointer + "/name", "a text", &*it);
    } else if (!j.contains("template")) {
        Fail(pointer + "/name", "a name (every object has one)", nullptr);
    }
    if (auto it = j.find("active"); it != j.end()) {
        it->is_boolean() ? void(out.active = it->get<bool>())
                         : Fail(pointer + "/active", "true or false", &*it);
    }
    if (auto it = j.find("layer"); it != j.end()) {
        if (!ReadInt(*it, out.layer)) FailNumbers(pointer + "/layer", "a whole number", *it, false);
    }
}

// Position, rotation (Euler degrees) and scale (one number or three).
void Content::NodeParse::Pose() {
    if (auto it = j.find("position"); it != j.end()) {
        if (!ReadFloats(*it, &out.position.x, 3))
            FailNumbers(pointer + "/position", "three numbers [x, y, z]", *it, true);
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        glm::vec3 euler;
        if (ReadFloats(*it, &euler.x, 3)) {
            out.rotation = Transform::FromEuler(euler);
        } else {
            FailNumbers(pointer + "/rotation", "Euler angles in degrees [x, y, z]", *it, true);
        }
    }
    if (auto it = j.find("scale"); it != j.end()) {
        float uniform = 0.0f;
        if (ReadFloat(*it, uniform)) {
            out.scale = glm::vec3(uniform);
        } else if (!ReadFloats(*it, &out.scale.x, 3)) {
            FailNumbers(pointer + "/scale", "a number or three numbers [x, y, z]", *it, true);
        }
    }
}

void Content::NodeParse::Components() {
    auto it = j.find("components");
    if (it == j.end()) return;
    if (!it->is_array()) {
        Fail(pointer + "/components", "a list of components", &*it);
        return;
    }
    for (std::size_t i = 0; i < it->size(); ++i)
        ComponentAt((*it)[i], pointer + "/components/" + std::to_string(i));
}

void Content::NodeParse::ComponentAt(const json& c, const std::string& where) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        Fail(where + "/type", "a component type name",
             c.is_object() && c.contains("type") ? &c["type"] : nullptr);
        return;
    }
    const auto* entry = content.m_registry.Find(c["type"].get<std::string>());
    if (!entry) {
        Fail(where + "/type", "a known component type", &c["type"]);
        return;
    }
    // Check the fields now, on a scratch instance, so a bad file fails when it is loaded.
    std::vector<PendingRef> refs;
    std::vector<std::string> errors;
    auto scratch = entry->make();
    JsonFieldReader reader(c, std::string(file).append(": ").append(where), refs, errors);
    scratch->VisitFields(reader);
    reader.Finish(entry->name);
    // Index and external forms are how a copy of a live object travels, never content.
    for (const PendingRef& ref : refs) {
        if (ref.value.is_object()) {
            errors.push_back(ref.where + ": expected a path of child names, or null, got " +
                             Describe(ref.value));
        }
    }
    for (const std::string& e : errors) {
        content.Report(e);
        ok = false;
    }
    TemplateNode::ComponentDef def;
    def.type = entry;
    def.fields = c;
    def.fields.erase("type");
    def.pointer = where;
    out.components.push_back(std::move(def));
}

void Content::NodeParse::Children() {
    auto it = j.find("children");
    if (it == j.end()) return;
    if (!it->is_array()) {
        Fail(pointer + "/children", "a list of objects", &*it);
        return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        TemplateNode child;
        if (content.ParseNode((*it)[i], file, pointer + "/children/" + std::to_string(i), child)) {
            out.children.push_back(std::move(child));
        } else {
            ok = false;
        }
    }
}

}  // namespace engine
