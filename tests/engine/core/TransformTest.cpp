/*
 * Checks the placement of objects in a tree against positions and turns worked out by hand. Most
 * cases hang a child under one shared kind of parent, moved, turned and scaled at once, so that a
 * step left out or done in the wrong order changes the result. Near and SameTurn do the comparing
 * with a tolerance and return results that print the values when they fail. The tests write local
 * or world values, or change the parent, and then read the other side back.
 */
#include <cmath>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "support/RuntimeTest.h"

namespace {

using engine::GameObject;
using engine::Transform;

// Shared by Near, per component in world units, and by SameTurn, on the dot product of two
// rotations.
constexpr float kEps = 1e-4f;

::testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected) {
    // Each axis is checked on its own, not the distance. A NaN component compares false and so
    // counts as a mismatch.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(kEps)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// A rotation and its negation are the same turn.
::testing::AssertionResult SameTurn(glm::quat a, glm::quat b) {
    // For unit quaternions the dot product is the cosine of half the angle between them, and its
    // absolute value ignores the sign. A slack of 1e-4 on that cosine lets turns of up to about
    // 1.6 degrees pass as equal.
    if (std::fabs(std::fabs(glm::dot(a, b)) - 1.0f) <= kEps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ (dot " << glm::dot(a, b) << ")";
}

glm::quat Yaw(float degrees) {
    return Transform::FromEuler({0.0f, degrees, 0.0f});
}

class TransformTest : public test::RuntimeTest {
protected:
    // A parent at (10, 0, 0), turned 90 degrees about y (its forward is world +x), scaled by 2.
    GameObject& TurnedParent() {
        GameObject& p = Make("parent");
        p.GetTransform().SetLocalPosition({10.0f, 0.0f, 0.0f});
        p.GetTransform().SetLocalRotation(Yaw(90.0f));
        p.GetTransform().SetLocalScale(glm::vec3(2.0f));
        return p;
    }
};

TEST_F(TransformTest, WorldPlacementComposesThroughEveryParent) {
    GameObject& parent = TurnedParent();
    GameObject& child = Make("child", &parent);
    child.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    child.GetTransform().SetLocalRotation(Yaw(90.0f));
    child.GetTransform().SetLocalScale({1.0f, 3.0f, 1.0f});
    GameObject& grandchild = Make("grandchild", &child);
    grandchild.GetTransform().SetLocalPosition({0.0f, 0.0f, 1.0f});

    const Transform& c = child.GetTransform();
    // The local x of 1 is scaled to 2, and the parent's turn sends +x to world -z, so the offset
    // from (10, 0, 0) is (0, 0, -2).
    EXPECT_TRUE(Near(c.Position(), {10.0f, 0.0f, -2.0f}));
    EXPECT_TRUE(SameTurn(c.Rotation(), Yaw(180.0f)));
    EXPECT_TRUE(Near(c.LossyScale(), {2.0f, 6.0f, 2.0f}));
    // The grandchild steps one unit along the child's forward (world -z), scaled by 2.
    EXPECT_TRUE(Near(grandchild.GetTransform().Position(), {10.0f, 0.0f, -4.0f}));

    // Moving the parent moves the subtree (the cached placement follows).
    parent.GetTransform().SetLocalPosition({0.0f, 5.0f, 0.0f});
    // The offset from the parent stays (0, 0, -4) and only the origin changes. The position was
    // read before the move, so a stale cached value would show up here.
    EXPECT_TRUE(Near(grandchild.GetTransform().Position(), {0.0f, 5.0f, -4.0f}));
}

TEST_F(TransformTest, SetPositionAndSetRotationAreInWorldSpaceUnderATurnedScaledParent) {
    GameObject& parent = TurnedParent();
    GameObject& child = Make("child", &parent);
    Transform& t = child.GetTransform();

    t.SetPosition({10.0f, 4.0f, -2.0f});
    EXPECT_TRUE(Near(t.Position(), {10.0f, 4.0f, -2.0f}));
    // The world offset from the parent is (0, 4, -2). Undoing the turn maps world -z back to local
    // +x, giving (2, 4, 0), and dividing by the scale of 2 gives (1, 2, 0).
    EXPECT_TRUE(Near(t.LocalPosition(), {1.0f, 2.0f, 0.0f}));

    t.SetRotation(Yaw(30.0f));
    EXPECT_TRUE(SameTurn(t.Rotation(), Yaw(30.0f)));
    // The parent already turns by 90 degrees, so the local part is 30 - 90 = -60.
    EXPECT_TRUE(SameTurn(t.LocalRotation(), Yaw(-60.0f)));

    t.SetPositionAndRotation({0.0f, 0.0f, 0.0f}, Yaw(90.0f));
    EXPECT_TRUE(Near(t.Position(), {0.0f, 0.0f, 0.0f}));
    // The quaternion constructor takes w first, so this is no rotation at all: the parent alone
    // supplies the 90 degrees.
    EXPECT_TRUE(SameTurn(t.LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
}

TEST_F(TransformTest, EulerAnglesComposeZThenXThenY) {
    // Turn about z, then x, then y, each by 90 degrees, worked by hand on each axis.
    GameObject& o = Make("o");
    // Forward (0, 0, 1) is untouched by z, goes to (0, -1, 0) about x and stays there about y. Up
    // goes to (-1, 0, 0) about z, is untouched by x and ends at (0, 0, 1) about y. Another order
    // would give other axes.
    o.GetTransform().SetLocalEulerAngles({90.0f, 90.0f, 90.0f});
    EXPECT_TRUE(Near(o.GetTransform().Forward(), {0.0f, -1.0f, 0.0f}));
    EXPECT_TRUE(Near(o.GetTransform().Up(), {0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(Near(o.GetTransform().Right(), {1.0f, 0.0f, 0.0f}));

    o.GetTransform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    EXPECT_TRUE(Near(o.GetTransform().Forward(), {1.0f, 0.0f, 0.0f}));
    o.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});  // positive x pitches the nose down
    EXPECT_TRUE(Near(o.GetTransform().Forward(), {0.0f, -1.0f, 0.0f}));
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    struct Case {
        glm::vec3 in;
        // Angles come back wrapped, so -10 is expected as 350 and 735 as 15.
        glm::vec3 out;  // in [0, 360)
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{10.0f, 20.0f, 30.0f}, {10.0f, 20.0f, 30.0f}},
        {{-10.0f, -20.0f, -30.0f}, {350.0f, 340.0f, 330.0f}},
        {{45.0f, 180.0f, 270.0f}, {45.0f, 180.0f, 270.0f}},
        {{80.0f, 300.0f, 5.0f}, {80.0f, 300.0f, 5.0f}},
        {{0.0f, 720.0f + 15.0f, 0.0f}, {0.0f, 15.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        glm::vec3 out = Transform::ToEuler(Transform::FromEuler(c.in));
        EXPECT_TRUE(Near(out, c.out)) << "from " << c.in.x << ", " << c.in.y << ", " << c.in.z;
    }
    // Straight up or down two of the angles turn about one axis; the rotation must still survive.
    for (glm::vec3 e :
         {glm::vec3(90.0f, 30.0f, 20.0f), glm::vec3(-90.0f, 30.0f, 20.0f), glm::vec3(90.0f, 0.0f, 45.0f),
          glm::vec3(120.0f, 10.0f, 200.0f), glm::vec3(33.0f, 201.0f, 350.0f)}) {
        glm::quat q = Transform::FromEuler(e);
        // Rotations are compared, not angles, because one turn has several spellings: (120, 10,
        // 200) is the same as (60, 190, 20), so the angles need not come back as they went in.
        EXPECT_TRUE(SameTurn(Transform::FromEuler(Transform::ToEuler(q)), q))
            << e.x << ", " << e.y << ", " << e.z;
    }
}

TEST_F(TransformTest, SetParentKeepsTheWorldPlacementOrTheLocalOneAsAsked) {
    GameObject& parent = TurnedParent();
    GameObject& kept = Make("kept");
    kept.GetTransform().SetLocalPosition({3.0f, 4.0f, 5.0f});
    kept.GetTransform().SetLocalRotation(Yaw(45.0f));

    kept.SetParent(&parent, true);
    EXPECT_EQ(kept.Parent(), &parent);
    EXPECT_TRUE(Near(kept.GetTransform().Position(), {3.0f, 4.0f, 5.0f}));
    EXPECT_TRUE(SameTurn(kept.GetTransform().Rotation(), Yaw(45.0f)));
    // The parent scales by 2, so a world scale of 1 means the local scale had to become 0.5; the
    // detach below has to bring it back to 1.
    EXPECT_TRUE(Near(kept.GetTransform().LossyScale(), glm::vec3(1.0f)));

    kept.SetParent(nullptr, true);
    EXPECT_EQ(kept.Parent(), nullptr);
    EXPECT_TRUE(Near(kept.GetTransform().Position(), {3.0f, 4.0f, 5.0f}));
    EXPECT_TRUE(Near(kept.GetTransform().LocalScale(), glm::vec3(1.0f)));

    GameObject& local = Make("local");
    local.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    local.SetParent(&parent, false);
    EXPECT_TRUE(Near(local.GetTransform().LocalPosition(), {1.0f, 0.0f, 0.0f}));
    // With the local placement kept, the object jumps in the world: x of 1 becomes 2 units along
    // world -z from the parent.
    EXPECT_TRUE(Near(local.GetTransform().Position(), {10.0f, 0.0f, -2.0f}));
    EXPECT_EQ(parent.Child(parent.ChildCount() - 1), &local);
}

TEST_F(TransformTest, SetParentKeepingTheWorldPlacementKeepsAMirroredObjectMirrored) {
    GameObject& parent = TurnedParent();
    GameObject& mirrored = Make("mirrored");
    mirrored.GetTransform().SetLocalScale({-1.0f, 1.0f, 3.0f});
    // The probe point has no zero coordinate, so a lost sign or a wrong factor on one axis moves
    // it.
    glm::vec3 before = mirrored.GetTransform().TransformPoint({1.0f, 1.0f, 1.0f});

    mirrored.SetParent(&parent, true);
    // The signed scale is divided by the parent's 2 axis by axis: -1, 1 and 3 become -0.5, 0.5 and
    // 1.5. Taking the scale from axis lengths alone would lose the minus sign.
    EXPECT_TRUE(Near(mirrored.GetTransform().LocalScale(), {-0.5f, 0.5f, 1.5f}));
    EXPECT_TRUE(Near(mirrored.GetTransform().TransformPoint({1.0f, 1.0f, 1.0f}), before));
    mirrored.SetParent(nullptr, true);
    EXPECT_TRUE(Near(mirrored.GetTransform().LocalScale(), {-1.0f, 1.0f, 3.0f}));
}

TEST_F(TransformTest, MovingASubtreeUnderANewParentRefreshesItsDescendants) {
    GameObject& parent = TurnedParent();
    GameObject& node = Make("node");
    GameObject& leaf = Make("leaf", &node);
    leaf.GetTransform().SetLocalPosition({0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(Near(leaf.GetTransform().Position(), {0.0f, 0.0f, 1.0f}));  // cached now

    node.SetParent(&parent, false);
    // The node now sits at the parent's origin, and the leaf's one unit forward becomes 2 units
    // along world +x: 10 + 2 = 12. Only the node was reparented, so the refresh must reach down to
    // the leaf.
    EXPECT_TRUE(Near(leaf.GetTransform().Position(), {12.0f, 0.0f, 0.0f}));
}

TEST_F(TransformTest, DirectionsAreUnitAxesOfTheWorldRotation) {
    GameObject& parent = TurnedParent();
    GameObject& child = Make("child", &parent);
    child.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    const Transform& t = child.GetTransform();
    // Rolled 90 degrees about its own forward (world +x) under the parent's scale of 2: still unit.
    EXPECT_TRUE(Near(t.Forward(), {1.0f, 0.0f, 0.0f}));
    // The roll takes right from +x to +y, which the parent's turn about y leaves alone. It takes
    // up from +y to -x, which the parent turns to +z.
    EXPECT_TRUE(Near(t.Right(), {0.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(Near(t.Up(), {0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(Near(t.TransformDirection({0.0f, 0.0f, 1.0f}), t.Forward()));
}

}  // namespace
