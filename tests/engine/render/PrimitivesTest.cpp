/*
 * Checks the geometry of the built-in shapes and the sprite quad without a renderer. One
 * parameterised test runs for box, sphere, cylinder and diamond and covers bounds, normals and
 * winding. The plain tests add the exact extent of the box, the tightness of each radius and the
 * direction the quad faces.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Primitives.h"

namespace {

using engine::Mesh;
using engine::ModelShape;

class PrimitiveShapes : public ::testing::TestWithParam<ModelShape> {};

TEST_P(PrimitiveShapes, AreValidClosedAroundTheOriginAndFaceOutwards) {
    const Mesh mesh = engine::MakePrimitive(GetParam());
    ASSERT_TRUE(mesh.IsValid());
    // Without this an empty mesh could pass, as the loops below would check nothing.
    ASSERT_GT(mesh.TriangleCount(), 0);
    const float radius = engine::PrimitiveRadius(GetParam());
    for (glm::vec3 p : mesh.positions)
        EXPECT_LE(glm::length(p), radius + 1e-5f);
    for (glm::vec3 n : mesh.normals)
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (int t = 0; t < mesh.TriangleCount(); ++t) {
        const glm::vec3 a = mesh.positions[mesh.indices[t * 3]];
        const glm::vec3 b = mesh.positions[mesh.indices[t * 3 + 1]];
        const glm::vec3 c = mesh.positions[mesh.indices[t * 3 + 2]];
        const glm::vec3 front = glm::cross(b - a, c - a);
        // a + b + c points from the origin towards the triangle's middle, so a positive dot
        // product means the normal given by the winding leads away from the origin. This works
        // because the shapes surround it.
        EXPECT_GT(glm::dot(front, a + b + c), 0.0f) << "triangle " << t << " faces inwards";
        // Vertex normals lean the same way as the face they belong to.
        EXPECT_GT(glm::dot(front, mesh.normals[mesh.indices[t * 3]]), 0.0f) << "triangle " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveShapes,
                         ::testing::Values(ModelShape::Box, ModelShape::Sphere, ModelShape::Cylinder,
                                           ModelShape::Diamond),
                         [](const auto& c) -> std::string {
                             // Test names must be unique, so each shape in the list needs its own
                             // case; one without would end up as "Mesh".
                             switch (c.param) {
                                 case ModelShape::Box:
                                     return "Box";
                                 case ModelShape::Sphere:
                                     return "Sphere";
                                 case ModelShape::Cylinder:
                                     return "Cylinder";
                                 case ModelShape::Diamond:
                                     return "Diamond";
                                 case ModelShape::Mesh:
                                     break;
                             }
                             return "Mesh";
                         });

TEST(Primitives, BoxIsTheUnitCubeAndShapesReachTheirRadius) {
    const Mesh box = engine::MakePrimitive(ModelShape::Box);
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (glm::vec3 p : box.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    EXPECT_EQ(lo, glm::vec3(-0.5f));
    EXPECT_EQ(hi, glm::vec3(0.5f));
    for (ModelShape shape :
         {ModelShape::Box, ModelShape::Sphere, ModelShape::Cylinder, ModelShape::Diamond}) {
        float farthest = 0.0f;
        for (glm::vec3 p : engine::MakePrimitive(shape).positions)
            farthest = std::max(farthest, glm::length(p));
        // The test above shows that no point lies beyond the radius; this one shows that some
        // point reaches it. For the box that is a corner, at sqrt(0.75), about 0.866.
        EXPECT_NEAR(farthest, engine::PrimitiveRadius(shape), 1e-4f);
    }
    EXPECT_TRUE(engine::MakePrimitive(ModelShape::Mesh).positions.empty());
    EXPECT_EQ(engine::PrimitiveRadius(ModelShape::Mesh), 0.0f);
}

TEST(Primitives, SpriteQuadFacesACameraLookingAlongZ) {
    const Mesh quad = engine::MakeSpriteQuad();
    ASSERT_TRUE(quad.IsValid());
    ASSERT_EQ(quad.TriangleCount(), 2);
    for (int t = 0; t < 2; ++t) {
        const glm::vec3 a = quad.positions[quad.indices[t * 3]];
        const glm::vec3 b = quad.positions[quad.indices[t * 3 + 1]];
        const glm::vec3 c = quad.positions[quad.indices[t * 3 + 2]];
        // A camera looking along +z sees a face whose normal points back at it, so z has to be
        // negative for both triangles.
        EXPECT_LT(glm::cross(b - a, c - a).z, 0.0f);
    }
}

}  // namespace
