#include "engine/render/Mesh.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "engine/content/Fields.h"

namespace engine {

bool Mesh::IsValid() const {
    const std::size_t n = positions.size();
    if (normals.size() != n || uvs.size() != n || indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(), [n](std::uint32_t i) { return i < n; });
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    indices.clear();
}

namespace {

std::size_t HashMesh(const Mesh& mesh) {
    std::size_t h = mesh.positions.size() * 31 + mesh.indices.size();
    // The bits of each number, with both zeros as one: lists equal by value hash alike.
    const auto mix = [&h](float v) {
        h = h * 1099511628211ull ^ (v == 0.0f ? 0u : std::bit_cast<std::uint32_t>(v));
    };
    for (const glm::vec3& p : mesh.positions) {
        mix(p.x);
        mix(p.y);
        mix(p.z);
    }
    for (std::uint32_t i : mesh.indices)
        h = h * 1099511628211ull ^ i;
    return h;
}

// The one shared copy of a mesh with these lists. Held weakly: a mesh nobody holds any more goes.
std::shared_ptr<const Mesh> Shared(Mesh mesh) {
    static std::unordered_multimap<std::size_t, std::weak_ptr<const Mesh>> shared;
    const std::size_t hash = HashMesh(mesh);
    auto [begin, end] = shared.equal_range(hash);
    for (auto it = begin; it != end;) {
        std::shared_ptr<const Mesh> live = it->second.lock();
        if (!live) {
            it = shared.erase(it);
            continue;
        }
        if (*live == mesh) return live;
        ++it;
    }
    auto made = std::make_shared<const Mesh>(std::move(mesh));
    shared.emplace(hash, made);
    return made;
}

}  // namespace

void MeshHolder::SetMesh(Mesh mesh) {
    m_mesh = std::make_shared<const Mesh>(std::move(mesh));
    ++m_revision;
}

void MeshHolder::VisitFields(FieldVisitor& v) {
    // The field list knows no lists of pairs or of unsigned numbers: uvs and indices travel as plain
    // number lists and are turned back here.
    const Mesh& before = *m_mesh;
    std::vector<float> uvs;
    uvs.reserve(before.uvs.size() * 2);
    for (glm::vec2 uv : before.uvs) {
        uvs.push_back(uv.x);
        uvs.push_back(uv.y);
    }
    std::vector<int> indices(before.indices.begin(), before.indices.end());
    const std::vector<float> uvsBefore = uvs;
    const std::vector<int> indicesBefore = indices;
    Mesh mesh;
    mesh.positions = before.positions;
    mesh.normals = before.normals;

    v.Field("positions", mesh.positions);
    v.Field("normals", mesh.normals);
    v.Field("uvs", uvs);
    v.Field("indices", indices);

    const bool changed = uvs != uvsBefore || indices != indicesBefore || mesh.positions != before.positions ||
                         mesh.normals != before.normals;
    if (!changed) return;  // a visit that only read (a copy)
    for (std::size_t i = 0; i + 1 < uvs.size(); i += 2)
        mesh.uvs.emplace_back(uvs[i], uvs[i + 1]);
    // A negative index can name no vertex; it becomes one that is out of range, so the mesh reads as
    // not valid instead of pointing at vertex 0.
    for (int i : indices)
        mesh.indices.push_back(i < 0 ? UINT32_MAX : static_cast<std::uint32_t>(i));
    m_mesh = Shared(std::move(mesh));
    ++m_revision;
}

}  // namespace engine
