/*
 * Builds tube meshes around a spline and checks them vertex by vertex in world space. The spline
 * reaches the tube through a PathInput on the same object; a frame or a direct Rebuild then makes
 * output objects, each holding a mesh in its own local space. One check, used for several shapes
 * and placements, maps every vertex back to the spline and tests position, normal and winding.
 * Further cases cover the notice, the merged form, refused settings and the validity rule of a
 * mesh.
 */
#include "engine/spline/TubeMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/spline/PathInput.h"
#include "support/RuntimeTest.h"

namespace {

using engine::GameObject;
using engine::Mesh;
using engine::MeshHolder;
using engine::PathInput;
using engine::Spline;
using engine::TubeMesh;

class TubeMeshTest : public test::RuntimeTest {
protected:
    Spline& Track() {
        Spline& s = Make("track").AddComponent<Spline>();
        s.SetPoints({{0, 0, 0}, {4, 1, 6}, {0, 2, 12}, {-6, 0, 15}, {-7, -2, 22}});
        return s;
    }
    // The checks below repeat these numbers: 9 vertices to a ring come from 8 sides, and 4 and 0.4
    // are the piece length and the radius. Change them together.
    TubeMesh& Tube(Spline& spline, GameObject* parent = nullptr) {
        GameObject& o = Make("tube", parent);
        o.AddComponent<PathInput>().SetSpline(spline);
        TubeMesh& t = o.AddComponent<TubeMesh>();
        t.SetRadius(0.4f);
        t.SetSides(8);
        t.SetPieceLength(4.0f);
        t.SetRingSpacing(0.5f);
        return t;
    }
    // Both pointers are borrowed from an output object. A rebuild replaces those objects, so
    // pieces are collected again after each one.
    struct Piece {
        const Mesh* mesh;
        const engine::Transform* transform;
    };
    static std::vector<Piece> Pieces(const TubeMesh& t) {
        std::vector<Piece> out;
        for (GameObject* o : t.Outputs()) {
            const MeshHolder* holder = o->GetComponent<MeshHolder>();
            // A missing holder fails the test here but is skipped, so the list holds no null mesh;
            // the count check then fails as well.
            EXPECT_NE(holder, nullptr);
            if (holder) out.push_back({&holder->GetMesh(), &o->GetTransform()});
        }
        return out;
    }
    // Where along the spline a ring stands: the nearest point to the ring's centre.
    static float RingDistance(const Spline& s, const Piece& p, int ring) {
        const int perRing = 9;  // sides + the seam's second vertex
        glm::vec3 centre(0.0f);
        // The last vertex of a ring repeats the first for the seam. Counting it would pull the
        // average off the centre, so the loop stops one short.
        for (int j = 0; j < perRing - 1; ++j) {
            centre +=
                p.transform->TransformPoint(p.mesh->positions[static_cast<std::size_t>(ring * perRing + j)]);
        }
        centre /= static_cast<float>(perRing - 1);
        return s.NearestFrame(centre).distance;
    }

    // Expects the settings made by Tube. A length of 9, for instance, needs ceil(9 / 4) = 3
    // pieces, covering 0 to 4, 4 to 8 and 8 to 9.
    void ExpectCovers(const TubeMesh& t, const Spline& s) {
        std::vector<Piece> pieces = Pieces(t);
        const int expected = static_cast<int>(std::ceil(s.Length() / 4.0f));
        ASSERT_EQ(static_cast<int>(pieces.size()), expected);
        for (int i = 0; i < expected; ++i) {
            SCOPED_TRACE(i);
            const Piece& p = pieces[static_cast<std::size_t>(i)];
            ASSERT_TRUE(p.mesh->IsValid());
            const int rings = p.mesh->VertexCount() / 9;
            // Two rings are the least that enclose any surface, and the checks of first and last
            // ring need them to differ.
            ASSERT_GE(rings, 2);
            // Each piece picks up where the one before ends; the last ends with the spline.
            EXPECT_NEAR(RingDistance(s, p, 0), 4.0f * static_cast<float>(i), 1e-3f);
            // The minimum cuts the last piece short: on a length of 9 the third ends at 9, not at
            // 12.
            EXPECT_NEAR(RingDistance(s, p, rings - 1), std::min(4.0f * static_cast<float>(i + 1), s.Length()),
                        1e-3f);
            for (int v = 0; v < p.mesh->VertexCount(); ++v) {
                auto k = static_cast<std::size_t>(v);
                glm::vec3 world = p.transform->TransformPoint(p.mesh->positions[k]);
                engine::SplineFrame near = s.NearestFrame(world);
                glm::vec3 out = world - near.position;
                ASSERT_NEAR(glm::length(out), 0.4f, 2e-3f) << "vertex " << v;
                // Normals map to the world by the inverse transpose, which keeps them perpendicular.
                glm::mat3 normalToWorld =
                    glm::inverse(glm::transpose(glm::mat3(p.transform->LocalToWorld())));
                glm::vec3 normal = glm::normalize(normalToWorld * p.mesh->normals[k]);
                // The length of out can be divided by, because the assert above has just shown it
                // to be about 0.4.
                ASSERT_GT(glm::dot(normal, out / glm::length(out)), 0.999f) << "vertex " << v;
            }
            for (int tri = 0; tri < p.mesh->TriangleCount(); ++tri) {
                auto k = static_cast<std::size_t>(tri * 3);
                glm::vec3 a = p.mesh->positions[p.mesh->indices[k]];
                glm::vec3 b = p.mesh->positions[p.mesh->indices[k + 1]];
                glm::vec3 c = p.mesh->positions[p.mesh->indices[k + 2]];
                // The cross product gives the side from which the corners run counter-clockwise.
                // It must agree with the summed vertex normals; only the sign matters, so neither
                // is normalized and both stay in mesh space.
                glm::vec3 facing = glm::cross(b - a, c - a);
                glm::vec3 normal = p.mesh->normals[p.mesh->indices[k]] +
                                   p.mesh->normals[p.mesh->indices[k + 1]] +
                                   p.mesh->normals[p.mesh->indices[k + 2]];
                ASSERT_GT(glm::dot(facing, normal), 0.0f) << "triangle " << tri << " faces inwards";
            }
        }
    }
};

TEST_F(TubeMeshTest, PiecesCoverTheSplineAndAnnounceTheRebuild) {
    Spline& s = Track();
    TubeMesh& t = Tube(s);
    int rebuilt = 0;
    std::size_t piecesWhenTold = 0;
    t.Rebuilt().SubscribeOnce([&] {
        ++rebuilt;
        // Counted inside the callback, which shows that the pieces are already in the tree when
        // listeners are told.
        piecesWhenTold = t.Owner().FindComponentsInTree<MeshHolder>().size();
    });
    Frames(1);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(piecesWhenTold, static_cast<std::size_t>(std::ceil(s.Length() / 4.0f)));
    ExpectCovers(t, s);
}

TEST_F(TubeMeshTest, AMovedAndScaledModuleStillWrapsTheSplineInTheWorld) {
    Spline& s = Track();
    GameObject& holder = Make("holder");
    holder.GetTransform().SetLocalPosition({2, -1, 3});
    holder.GetTransform().SetLocalEulerAngles({20, 70, 0});
    // Such a scale would squash the tube into an oval, so the mesh has to make up for it: the
    // radius is still 0.4 in the world, whatever the module's transform.
    holder.GetTransform().SetLocalScale({2.0f, 0.5f, 1.0f});
    TubeMesh& t = Tube(s, &holder);
    Frames(1);
    ExpectCovers(t, s);
}

TEST_F(TubeMeshTest, ReshapingTheSplineRebuildsThePieces) {
    Spline& s = Track();
    TubeMesh& t = Tube(s);
    int rebuilt = 0;
    t.Rebuilt().Subscribe([&] { ++rebuilt; });
    Frames(1);
    s.SetPoints({{0, 0, 0}, {0, 0, 9}});
    Frames(1);
    // One for the first build and one for the new shape.
    EXPECT_EQ(rebuilt, 2);
    ExpectCovers(t, s);
    EXPECT_EQ(t.Owner().ChildCount(), 3);  // the old pieces went at the end of the frame
    // Texture v runs with the distance along the tube.
    const Mesh& last = Pieces(t).back().mesh[0];
    // The distance is divided by the circumference, so the texture repeats once per 2.51 units and
    // v ends at 9 / 2.51, about 3.58.
    EXPECT_NEAR(last.uvs.back().y, 9.0f / (2.0f * 3.14159265f * 0.4f), 1e-3f);
}

// A merged tube is the pieces' meshes end to end, on one object: the same surface in one draw.
TEST_F(TubeMeshTest, AMergedTubeHoldsEveryPieceInOneMesh) {
    Spline& s = Track();
    TubeMesh& pieces = Tube(s);
    // Both tubes share spline, settings and placement, so their vertices can be compared for exact
    // equality.
    TubeMesh& merged = Tube(s);
    merged.SetMerged(true);
    Frames(1);
    ASSERT_EQ(merged.Outputs().size(), 1u);
    EXPECT_EQ(merged.Outputs()[0]->Name(), "tube");
    const Mesh& one = merged.Outputs()[0]->GetComponent<MeshHolder>()->GetMesh();
    ASSERT_TRUE(one.IsValid());
    std::size_t vertex = 0;
    std::size_t index = 0;
    for (const Piece& p : Pieces(pieces)) {
        // The vertex counter runs on from piece to piece, while v starts again at 0 in each.
        for (std::size_t v = 0; v < p.mesh->positions.size(); ++v, ++vertex) {
            ASSERT_LT(vertex, one.positions.size());
            EXPECT_EQ(one.positions[vertex], p.mesh->positions[v]);
            EXPECT_EQ(one.normals[vertex], p.mesh->normals[v]);
            EXPECT_EQ(one.uvs[vertex], p.mesh->uvs[v]);
        }
        // By now the counter stands past this piece, so taking off its size gives its first vertex
        // in the merged mesh. With 81 vertices in each piece, the second would start at 162 - 81 =
        // 81, and its indices shift by that much.
        const auto first = static_cast<std::uint32_t>(vertex - p.mesh->positions.size());
        for (std::size_t i = 0; i < p.mesh->indices.size(); ++i, ++index) {
            ASSERT_LT(index, one.indices.size());
            EXPECT_EQ(one.indices[index], first + p.mesh->indices[i]);
        }
    }
    // Both counters must end at the size of the lists, which rules out extra geometry after the
    // last piece.
    EXPECT_EQ(vertex, one.positions.size());
    EXPECT_EQ(index, one.indices.size());
}

TEST_F(TubeMeshTest, BadSettingsBuildNothing) {
    Spline& s = Track();
    TubeMesh& t = Tube(s);
    struct Case {
        float radius;
        int sides;
        float pieceLength;
    };
    engine::LogRecorder log;
    // Each case has one bad value among good ones: no radius, too few sides, a negative piece
    // length, and far too many sides.
    for (Case c : {Case{0, 8, 4}, Case{0.4f, 2, 4}, Case{0.4f, 8, -1}, Case{0.4f, 100000, 4}}) {
        t.SetRadius(c.radius);
        t.SetSides(c.sides);
        t.SetPieceLength(c.pieceLength);
        t.Rebuild();
        EXPECT_TRUE(t.Outputs().empty());
    }
    // One line for each refused build, so neither the setters nor the rebuild report the same
    // fault twice.
    EXPECT_EQ(log.Lines().size(), 4u);
}

TEST(Mesh, ValidityChecksListsAndIndices) {
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    m.uvs = {{0, 0}, {1, 0}, {0, 1}};
    m.indices = {0, 1, 2};
    EXPECT_TRUE(m.IsValid());
    // With three vertices the highest index allowed is 2.
    m.indices = {0, 1, 3};
    EXPECT_FALSE(m.IsValid());
    // Indices come in threes, so two of them make no whole triangle.
    m.indices = {0, 1};
    EXPECT_FALSE(m.IsValid());
    m.indices = {0, 1, 2};
    // The indices are good again, so the failure comes only from having two uvs for three
    // positions.
    m.uvs.pop_back();
    EXPECT_FALSE(m.IsValid());
}

}  // namespace
