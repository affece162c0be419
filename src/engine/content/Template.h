// Templates and scenes as the loader parses them and the builder copies them: each node's placement,
// components (with their fields still as JSON) and children. Only the content sources read these.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/Registry.h"

namespace engine {

struct FieldRecord;

/// One object of a template, parsed and checked.
struct TemplateNode {
    struct ComponentDef {
        const ComponentRegistry::Entry* type = nullptr;
        nlohmann::json fields;  // the component's object minus "type"
        std::string pointer;    // JSON pointer of the component, for messages
        // The values the first copy without problems read from fields, for the copies after it.
        mutable std::shared_ptr<const FieldRecord> record;
    };
    std::string name;
    bool active = true;
    int layer = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<ComponentDef> components;
    std::vector<TemplateNode> children;
    std::string file;       // where it came from, for messages
    std::string pointer;    // JSON pointer of the node in that file
    bool included = false;  // the root of an included template: its reference paths start here
};

struct Template {
    std::string path;
    TemplateNode root;
};

struct Scene {
    std::string path;
    std::vector<TemplateNode> roots;
};

}  // namespace engine
