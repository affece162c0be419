// Triangle mesh data and the component that gives an object its mesh. The mesh is in the object's
// local space; the renderer draws it with the object's world placement.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

/// Plain vertex and index lists. Every vertex has a position, a unit normal and a texture
/// coordinate; each three indices make a triangle whose front face is the side its vertices turn
/// counter-clockwise about (cross(v1 - v0, v2 - v0) points out of the front).
struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;

    int VertexCount() const { return static_cast<int>(positions.size()); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    /// True when the lists agree in length, the indices make whole triangles and each index names a
    /// vertex. The renderer skips a mesh that is not valid.
    bool IsValid() const;
    void Clear();
    bool operator==(const Mesh&) const = default;
};

/// Holds an object's mesh. Content may give the lists (positions and normals as [x, y, z], uvs as a
/// flat list u0, v0, u1, v1, ..., indices as whole numbers); generators set it in code. Meshes read
/// from content are shared: every holder whose lists are the same (every copy of a template) holds
/// one Mesh, so the renderer uploads it once and draws all its copies together.
class MeshHolder final : public Component {
public:
    MeshHolder() = default;

    const Mesh& GetMesh() const { return *m_mesh; }
    /// The mesh data, shared with every holder of the same content mesh; never null.
    const std::shared_ptr<const Mesh>& SharedMesh() const { return m_mesh; }
    /// Gives this holder a mesh of its own.
    void SetMesh(Mesh mesh);
    /// Grows by one with every change of the mesh, so a renderer knows when to upload it again.
    std::uint64_t Revision() const { return m_revision; }

    void VisitFields(FieldVisitor& v) override;

private:
    std::shared_ptr<const Mesh> m_mesh = std::make_shared<const Mesh>();
    std::uint64_t m_revision = 0;
};

}  // namespace engine
