/*
 * Sweeps a circle along a spline and puts the result into objects made under the owner. Build
 * checks the settings, cuts the curve's length into pieces and has AddPiece append rings of
 * vertices, and the triangles between them, to a mesh. When merged, one mesh gathers the pieces
 * and yields a single object; otherwise each piece gets its own. The setters store values
 * unchecked, so bad ones are caught in Build.
 */
#include "engine/spline/TubeMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

bool Positive(float v) {
    return v > 0.0f && std::isfinite(v);
}

}  // namespace

void TubeMesh::VisitFields(FieldVisitor& v) {
    PathModule::VisitFields(v);
    v.Field("radius", m_radius);
    v.Field("sides", m_sides);
    v.Field("pieceLength", m_pieceLength);
    v.Field("ringSpacing", m_ringSpacing);
    v.Field("material", m_material);
    v.Field("merged", m_merged);
}

void TubeMesh::SetRadius(float radius) {
    m_radius = radius;
    SettingsChanged();
}

void TubeMesh::SetSides(int sides) {
    m_sides = sides;
    SettingsChanged();
}

void TubeMesh::SetPieceLength(float length) {
    m_pieceLength = length;
    SettingsChanged();
}

void TubeMesh::SetRingSpacing(float spacing) {
    m_ringSpacing = spacing;
    SettingsChanged();
}

void TubeMesh::SetMerged(bool merged) {
    m_merged = merged;
    SettingsChanged();
}

void TubeMesh::SetMaterialPath(std::string path) {
    m_material = std::move(path);
    SettingsChanged();
}

void TubeMesh::Build(const Spline& spline, std::vector<Ref<GameObject>>& keep) {
    const std::string where = "TubeMesh on \"" + Owner().Name() + "\": ";
    if (!Positive(m_radius) || !Positive(m_pieceLength) || !Positive(m_ringSpacing)) {
        Log::Warning(where + "radius, pieceLength and ringSpacing must be greater than 0; no tube built");
        return;
    }
    if (m_sides < 3 || m_sides > kMaxSides) {
        Log::Warning(where + "sides must be 3 to " + std::to_string(kMaxSides) + " (is " +
                     std::to_string(m_sides) + "); no tube built");
        return;
    }
    const float length = spline.Length();
    // The negated test also stops a length that is not a number.
    if (!(length > 0.0f)) return;

    // A length that is a whole number of pieces, give or take rounding, makes no sliver at the end.
    int pieces = std::max(1, static_cast<int>(std::ceil(length / m_pieceLength - 1e-4f)));
    if (pieces > kMaxPieces) {
        Log::Warning(where + "more than " + std::to_string(kMaxPieces) +
                     " pieces asked for; longer pieces made");
        pieces = kMaxPieces;
    }
    // Pieces keep the set length and the last takes the rest: length 10 with pieces of 4 gives 0
    // to 4, 4 to 8 and 8 to 10. After the cap the quotient is the larger, which stretches the
    // pieces to reach the end.
    const float pieceLength = std::max(m_pieceLength, length / static_cast<float>(pieces));
    Mesh mesh;
    for (int p = 0; p < pieces; ++p) {
        const float from = static_cast<float>(p) * pieceLength;
        const float to = p + 1 == pieces ? length : std::min(length, static_cast<float>(p + 1) * pieceLength);
        AddPiece(spline, from, to, mesh);
        if (m_merged && p + 1 < pieces) continue;
        GameObject& piece =
            GetWorld().CreateObject(m_merged ? std::string("tube") : "piece " + std::to_string(p), &Owner());
        piece.AddComponent<MeshHolder>().SetMesh(std::move(mesh));
        ModelRenderer& renderer = piece.AddComponent<ModelRenderer>();
        if (!m_material.empty()) renderer.SetSharedMaterial(Material::Load(m_material));
        keep.emplace_back(piece);
        // The move leaves the mesh's contents unspecified; the next piece needs an empty one.
        mesh = Mesh();
    }
}

void TubeMesh::AddPiece(const Spline& spline, float start, float end, Mesh& mesh) const {
    // One ring more than gaps: 4 units at spacing 1.5 make 3 gaps, so 4 rings, 1.33 apart.
    int rings = static_cast<int>(std::ceil((end - start) / m_ringSpacing)) + 1;
    rings = std::clamp(rings, 2, kMaxRingsPerPiece);
    // Frames are in world space and the radius is applied there, so under an owner scaled by 2 a
    // radius of 1 becomes a local offset of 0.5.
    const glm::mat4 toLocal = GetTransform().WorldToLocal();
    // Normals go to local space by the transpose of the local-to-world map's linear part (the inverse
    // transpose of world-from-local), which keeps them perpendicular under non-uniform scale.
    const glm::mat3 normalToLocal = glm::transpose(glm::mat3(GetTransform().LocalToWorld()));
    const auto sides = static_cast<std::uint32_t>(m_sides);
    const float circumference = 2.0f * std::numbers::pi_v<float> * m_radius;
    // Indices count from here, because a merged mesh already holds the earlier pieces' vertices.
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    const std::size_t vertices = mesh.positions.size() + static_cast<std::size_t>(rings) * (sides + 1);
    mesh.positions.reserve(vertices);
    mesh.normals.reserve(vertices);
    mesh.uvs.reserve(vertices);
    for (int r = 0; r < rings; ++r) {
        // The last ring takes the exact end, free of rounding, to meet the next piece's first
        // ring.
        float d = r + 1 == rings
                      ? end
                      : start + (end - start) * static_cast<float>(r) / static_cast<float>(rings - 1);
        SplineFrame frame = spline.FrameAtDistance(d);
        glm::vec3 right = glm::normalize(glm::cross(frame.up, frame.direction));
        // One vertex more than sides: the seam has two, with u 0 and u 1.
        for (std::uint32_t j = 0; j <= sides; ++j) {
            float u = static_cast<float>(j) / static_cast<float>(sides);
            float angle = 2.0f * std::numbers::pi_v<float> * u;
            glm::vec3 out = right * std::cos(angle) + frame.up * std::sin(angle);
            mesh.positions.push_back(glm::vec3(toLocal * glm::vec4(frame.position + out * m_radius, 1.0f)));
            mesh.normals.push_back(glm::normalize(normalToLocal * out));
            // Distance runs from the spline's start, so the texture carries on across pieces;
            // dividing by the circumference gives v the same world scale as u.
            mesh.uvs.emplace_back(u, d / circumference);
        }
    }
    mesh.indices.reserve(mesh.indices.size() + static_cast<std::size_t>(rings - 1) * sides * 6);
    for (std::uint32_t r = 0; r + 1 < static_cast<std::uint32_t>(rings); ++r) {
        for (std::uint32_t j = 0; j < sides; ++j) {
            std::uint32_t a = first + r * (sides + 1) + j;
            std::uint32_t b = a + sides + 1;  // the same side on the next ring
            // With 3 sides and first 0, the first quad has a = 0 and b = 4, giving 0, 1, 4 and 1,
            // 5, 4; by the right-hand rule both face outwards in world space.
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
}

}  // namespace engine
