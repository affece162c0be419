#include "engine/render/Mesh.h"

#include <algorithm>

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

void MeshHolder::SetMesh(Mesh mesh) {
    m_mesh = std::move(mesh);
    ++m_revision;
}

void MeshHolder::VisitFields(FieldVisitor& v) {
    // The field list knows no lists of pairs or of unsigned numbers: uvs and indices travel as plain
    // number lists and are turned back here.
    std::vector<float> uvs;
    uvs.reserve(m_mesh.uvs.size() * 2);
    for (glm::vec2 uv : m_mesh.uvs) {
        uvs.push_back(uv.x);
        uvs.push_back(uv.y);
    }
    std::vector<int> indices(m_mesh.indices.begin(), m_mesh.indices.end());
    const std::vector<float> uvsBefore = uvs;
    const std::vector<int> indicesBefore = indices;

    v.Field("positions", m_mesh.positions);
    v.Field("normals", m_mesh.normals);
    v.Field("uvs", uvs);
    v.Field("indices", indices);

    if (uvs != uvsBefore) {
        m_mesh.uvs.clear();
        for (std::size_t i = 0; i + 1 < uvs.size(); i += 2)
            m_mesh.uvs.emplace_back(uvs[i], uvs[i + 1]);
    }
    if (indices != indicesBefore) {
        m_mesh.indices.clear();
        // A negative index can name no vertex; it becomes one that is out of range, so the mesh reads
        // as not valid instead of pointing at vertex 0.
        for (int i : indices)
            m_mesh.indices.push_back(i < 0 ? UINT32_MAX : static_cast<std::uint32_t>(i));
    }
    // Visits that only read (copies) cost at most one needless upload.
    ++m_revision;
}

}  // namespace engine
