#include "engine/render/Primitives.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
constexpr int kRoundSides = 24;  // enough for a smooth outline at the sizes the game shows
constexpr int kSphereRings = 16;
// The diamond's table, crown and pavilion: a round cut with few enough facets that each catches the
// light.
constexpr int kDiamondFacets = 8;
constexpr float kTableY = 0.5f;
constexpr float kTableRadius = 0.28f;
constexpr float kGirdleY = 0.18f;
constexpr float kGirdleRadius = 0.5f;

std::uint32_t AddVertex(Mesh& mesh, glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
    return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

// Every primitive but the quad is convex around the origin, so a triangle faces outwards when its
// winding normal points away from the origin: writing each one through here keeps the generators free
// of winding bookkeeping.
void AddTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3 pa = mesh.positions[a];
    const glm::vec3 pb = mesh.positions[b];
    const glm::vec3 pc = mesh.positions[c];
    const glm::vec3 winding = glm::cross(pb - pa, pc - pa);
    if (glm::dot(winding, pa + pb + pc) < 0.0f) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A flat facet: its own vertices, all with the facet's normal.
void AddFacet(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    if (glm::dot(normal, a + b + c) < 0.0f) normal = -normal;
    std::uint32_t ia = AddVertex(mesh, a, normal, {0.0f, 0.0f});
    std::uint32_t ib = AddVertex(mesh, b, normal, {1.0f, 0.0f});
    std::uint32_t ic = AddVertex(mesh, c, normal, {0.5f, 1.0f});
    AddTriangle(mesh, ia, ib, ic);
}

Mesh MakeBox() {
    Mesh mesh;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-0.5f, 0.5f}) {
            glm::vec3 normal(0.0f);
            normal[axis] = side * 2.0f;
            glm::vec3 u(0.0f);
            glm::vec3 v(0.0f);
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            glm::vec3 center = normal * 0.5f;
            std::uint32_t first = 0;
            for (int corner = 0; corner < 4; ++corner) {
                float su = (corner == 1 || corner == 2) ? 0.5f : -0.5f;
                float sv = corner >= 2 ? 0.5f : -0.5f;
                std::uint32_t i = AddVertex(mesh, center + su * u + sv * v, normal, {su + 0.5f, sv + 0.5f});
                if (corner == 0) first = i;
            }
            AddTriangle(mesh, first, first + 1, first + 2);
            AddTriangle(mesh, first, first + 2, first + 3);
        }
    }
    return mesh;
}

Mesh MakeSphere() {
    Mesh mesh;
    for (int ring = 0; ring <= kSphereRings; ++ring) {
        float v = static_cast<float>(ring) / kSphereRings;
        float polar = v * std::numbers::pi_v<float>;
        for (int side = 0; side <= kRoundSides; ++side) {
            float u = static_cast<float>(side) / kRoundSides;
            float around = u * kTau;
            glm::vec3 n(std::sin(polar) * std::cos(around), -std::cos(polar),
                        std::sin(polar) * std::sin(around));
            AddVertex(mesh, n * 0.5f, n, {u, v});
        }
    }
    const std::uint32_t row = kRoundSides + 1;
    for (std::uint32_t ring = 0; ring < kSphereRings; ++ring) {
        for (std::uint32_t side = 0; side < kRoundSides; ++side) {
            std::uint32_t a = ring * row + side;
            std::uint32_t b = a + 1;
            std::uint32_t c = a + row;
            std::uint32_t d = c + 1;
            // The rows at the poles collapse to a point: skip their empty triangles.
            if (ring != 0) AddTriangle(mesh, a, b, d);
            if (ring != kSphereRings - 1) AddTriangle(mesh, a, d, c);
        }
    }
    return mesh;
}

Mesh MakeCylinder() {
    Mesh mesh;
    // Sides: two rings with radial normals, the seam vertex doubled so u runs 0..1 once around.
    for (int side = 0; side <= kRoundSides; ++side) {
        float u = static_cast<float>(side) / kRoundSides;
        glm::vec3 n(std::cos(u * kTau), 0.0f, std::sin(u * kTau));
        AddVertex(mesh, n * 0.5f + glm::vec3(0.0f, -0.5f, 0.0f), n, {u, 0.0f});
        AddVertex(mesh, n * 0.5f + glm::vec3(0.0f, 0.5f, 0.0f), n, {u, 1.0f});
    }
    for (std::uint32_t side = 0; side < kRoundSides; ++side) {
        std::uint32_t a = side * 2;
        AddTriangle(mesh, a, a + 2, a + 3);
        AddTriangle(mesh, a, a + 3, a + 1);
    }
    // Caps: a fan each, facing straight up or down.
    for (float y : {-0.5f, 0.5f}) {
        glm::vec3 n(0.0f, y * 2.0f, 0.0f);
        std::uint32_t center = AddVertex(mesh, {0.0f, y, 0.0f}, n, {0.5f, 0.5f});
        for (int side = 0; side <= kRoundSides; ++side) {
            float a = static_cast<float>(side) / kRoundSides * kTau;
            glm::vec2 c(std::cos(a), std::sin(a));
            AddVertex(mesh, {c.x * 0.5f, y, c.y * 0.5f}, n, c * 0.5f + 0.5f);
        }
        for (std::uint32_t side = 0; side < kRoundSides; ++side)
            AddTriangle(mesh, center, center + 1 + side, center + 2 + side);
    }
    return mesh;
}

Mesh MakeDiamond() {
    const glm::vec3 culet(0.0f, -0.5f, 0.0f);
    Mesh mesh;
    auto ring = [](int i, float y, float radius, float turn) {
        float a = (static_cast<float>(i) + turn) / kDiamondFacets * kTau;
        return glm::vec3(std::cos(a) * radius, y, std::sin(a) * radius);
    };
    for (int i = 0; i < kDiamondFacets; ++i) {
        glm::vec3 t0 = ring(i, kTableY, kTableRadius, 0.5f);
        glm::vec3 t1 = ring(i + 1, kTableY, kTableRadius, 0.5f);
        glm::vec3 g0 = ring(i, kGirdleY, kGirdleRadius, 0.0f);
        glm::vec3 g1 = ring(i + 1, kGirdleY, kGirdleRadius, 0.0f);
        AddFacet(mesh, glm::vec3(0.0f, kTableY, 0.0f), t0, t1);  // table
        AddFacet(mesh, t0, g1, t1);                              // crown, star facet
        AddFacet(mesh, t0, g0, g1);                              // crown, kite facet
        AddFacet(mesh, g0, culet, g1);                           // pavilion
    }
    return mesh;
}

}  // namespace

Mesh MakePrimitive(ModelShape shape) {
    switch (shape) {
        case ModelShape::Box:
            return MakeBox();
        case ModelShape::Sphere:
            return MakeSphere();
        case ModelShape::Cylinder:
            return MakeCylinder();
        case ModelShape::Diamond:
            return MakeDiamond();
        case ModelShape::Mesh:
            break;
    }
    return {};
}

Mesh MakeSpriteQuad() {
    Mesh mesh;
    const glm::vec3 normal(0.0f, 0.0f, -1.0f);
    AddVertex(mesh, {-0.5f, -0.5f, 0.0f}, normal, {0.0f, 0.0f});
    AddVertex(mesh, {0.5f, -0.5f, 0.0f}, normal, {1.0f, 0.0f});
    AddVertex(mesh, {0.5f, 0.5f, 0.0f}, normal, {1.0f, 1.0f});
    AddVertex(mesh, {-0.5f, 0.5f, 0.0f}, normal, {0.0f, 1.0f});
    // Wound so that the front faces -z, towards a camera looking along +z.
    mesh.indices = {0, 2, 1, 0, 3, 2};
    return mesh;
}

float PrimitiveRadius(ModelShape shape) {
    switch (shape) {
        case ModelShape::Box:
            return std::sqrt(3.0f) * 0.5f;
        case ModelShape::Sphere:
            return 0.5f;
        case ModelShape::Cylinder:
            return std::sqrt(0.5f);
        case ModelShape::Diamond:
            // The table's rim is the farthest: the culet and the girdle lie nearer.
            return std::sqrt(kTableRadius * kTableRadius + kTableY * kTableY);
        case ModelShape::Mesh:
            break;
    }
    return 0.0f;
}

}  // namespace engine
