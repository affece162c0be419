/*
 * Exercises the tree of game objects on a five-object rig that the fixture builds afresh for each
 * test: lookup by path and the path back, sibling order, inherited active state, and the refusal
 * of cycles. Reparenting ties much of it together, since moving one object has to show in the
 * indices, paths and active state around and below it. The last test swaps in an assert handler
 * that throws, so that a broken rule can be observed, and then puts the old one back.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "support/RuntimeTest.h"

namespace {

using engine::GameObject;

class GameObjectTest : public test::RuntimeTest {
protected:
    // rig
    //   Body
    //     Head
    //     Arm
    //   Tail
    GameObjectTest()
        : rig(Make("rig")),
          body(Make("Body", &rig)),
          head(Make("Head", &body)),
          arm(Make("Arm", &body)),
          tail(Make("Tail", &rig)) {}
    // Members are initialised in the order declared here, whatever the constructor's list says, so
    // a parent has to stay above its children.
    GameObject& rig;
    GameObject& body;
    GameObject& head;
    GameObject& arm;
    GameObject& tail;
};

TEST_F(GameObjectTest, FindPathFollowsChildNames) {
    struct Case {
        const char* path;
        GameObject* expected;
    };
    const Case cases[] = {
        {"", &rig},
        {".", &rig},
        {"Body", &body},
        {"Body/Head", &head},
        {"./Body/Arm", &arm},
        {"Body/../Tail", &tail},
        {"Tail", &tail},
        {"Head", nullptr},
        {"Body/Nose", nullptr},
        {"Nobody/Head", nullptr},
        {"..", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rig.FindPath(c.path), c.expected) << '"' << c.path << '"';
    // A lookup starts at the object it is called on: from head, ".." climbs to body, whose child
    // Arm is then found.
    EXPECT_EQ(head.FindPath("../Arm"), &arm);
}

TEST_F(GameObjectTest, PathFromNamesTheWayDownFromAnAncestor) {
    EXPECT_EQ(head.PathFrom(rig), "Body/Head");
    EXPECT_EQ(head.PathFrom(body), "Head");
    EXPECT_EQ(rig.PathFrom(rig), "");
    for (GameObject* o : {&rig, &body, &head, &arm, &tail})
        EXPECT_EQ(rig.FindPath(o->PathFrom(rig)), o);
}

TEST_F(GameObjectTest, ChildrenKeepTheirOrderAndKnowTheirPlace) {
    EXPECT_EQ(body.ChildCount(), 2);
    EXPECT_EQ(body.Child(0), &head);
    EXPECT_EQ(arm.SiblingIndex(), 1);
    EXPECT_EQ(tail.SiblingIndex(), 1);
    EXPECT_TRUE(head.IsDescendantOf(rig));
    EXPECT_FALSE(rig.IsDescendantOf(head));

    head.SetParent(&tail);
    EXPECT_EQ(body.ChildCount(), 1);
    EXPECT_EQ(arm.SiblingIndex(), 0);
    EXPECT_EQ(rig.FindPath("Tail/Head"), &head);
}

TEST_F(GameObjectTest, ActiveInHierarchyFollowsEveryAncestor) {
    body.SetActive(false);
    EXPECT_FALSE(head.ActiveInHierarchy());
    EXPECT_TRUE(head.ActiveSelf());
    GameObject& late = Make("late", &head);  // made below an inactive object: inactive too
    EXPECT_FALSE(late.ActiveInHierarchy());

    head.SetParent(&tail);
    EXPECT_TRUE(head.ActiveInHierarchy());
    EXPECT_TRUE(late.ActiveInHierarchy());
    // The chain above late is now head, tail, body, and body is still inactive.
    tail.SetParent(&body);
    EXPECT_FALSE(late.ActiveInHierarchy());
}

void ThrowOnAssert(std::string_view expression, std::string_view, const engine::SourceLocation&) {
    throw std::logic_error(std::string(expression));
}

TEST_F(GameObjectTest, ReparentingUnderItsOwnDescendantIsAProgrammingError) {
    engine::AssertHandler previous = engine::SetAssertHandler(ThrowOnAssert);
    EXPECT_THROW(body.SetParent(&head), std::logic_error);
    EXPECT_THROW(body.SetParent(&body), std::logic_error);
    engine::SetAssertHandler(previous);
    // The refusal must come before any change to the tree, so body still hangs under rig.
    EXPECT_EQ(body.Parent(), &rig);
}

}  // namespace
