// Maps made up in code for tests and benchmarks: straight pipes along z in the two rows, their ropes
// made by an object-creation module, and the map object that names the rows. The text is content
// like the shipped maps' (written to Prefab/Map/map1.json of a copy of the assets).
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace test {

/// The ropes along one pipe: the first `offset` units from its start, then one every `spacing`;
/// `colorList` holds the pipe's [first, last, colour] ranges of rope indices.
struct PipeRopes {
    float offset;
    float spacing;
    nlohmann::json colorList;
};

/// A pipe from z0 to z1 at x, named by its row's initial and index ("R0", "L2") under the row object
/// "rightPipe" or "leftPipe"; bare when `ropes` is none.
inline nlohmann::json StraightPipe(char row, int index, float x, float z0, float z1,
                                   const std::optional<PipeRopes>& ropes) {
    using nlohmann::json;
    const std::string name = std::string(1, row) + std::to_string(index);
    const std::string path = std::string(row == 'R' ? "rightPipe/" : "leftPipe/") + name;
    json spline = {{"type", "Spline"}, {"points", {{x, 0, z0}, {x, 0, z1}}}};
    json input = {{"type", "PathInput"}, {"spline", path}};
    json pipe = {{"type", "Pipe"}, {"spline", path}, {"SplinePath", path}};
    json node = {{"name", name}, {"components", json::array({spline, input})}};
    if (ropes) {
        pipe["cgo"] = path + "/ropes";
        pipe["colorList"] = ropes->colorList;
        json creator = {{"type", "ObjectCreator"},
                        {"input", path},
                        {"template", "Prefab/Rope/rope"},
                        {"spacing", ropes->spacing},
                        {"offset", ropes->offset}};
        node["children"] = json::array({json{{"name", "ropes"}, {"components", json::array({creator})}}});
    }
    node["components"].push_back(pipe);
    return node;
}

/// The map object "map1": its Map component, the two rows' pipes and, when given, the pieces.
inline nlohmann::json MapObject(nlohmann::json right, nlohmann::json left,
                                const std::optional<nlohmann::json>& pieces = std::nullopt) {
    using nlohmann::json;
    json component = {{"type", "Map"}, {"leftPipe", "leftPipe"}, {"rightPipe", "rightPipe"}};
    json rows = json::array({json{{"name", "rightPipe"}, {"children", std::move(right)}},
                             json{{"name", "leftPipe"}, {"children", std::move(left)}}});
    if (pieces) rows.push_back(json{{"name", "pieces"}, {"children", *pieces}});
    return {{"name", "map1"}, {"components", json::array({component})}, {"children", rows}};
}

}  // namespace test
