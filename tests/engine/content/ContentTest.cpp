/*
 * Turns content files into live objects, clones live objects and reads data assets into plain
 * variables, then compares the results with what the JSON or the original says. Tests write small
 * files into the fixture's temporary assets folder and name them by path without the .json ending.
 * A failed copy is null and a failed read is false, with the reason added to the fixture's errors,
 * which grow through a test unless it clears them. Hook order is read from the list shared by the
 * HookRecorder components, and each Take empties it, so a later Take shows just what happened
 * since.
 */
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/core/Transform.h"

namespace {

using engine::GameObject;
using engine::Placement;
using engine::Ref;
using engine::Transform;
using test::HookRecorder;
using test::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

::testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected) {
    // The tolerance holds for each axis on its own, not for the distance. A NaN on any axis
    // compares false and so fails.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(1e-4f)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult SameTurn(glm::quat a, glm::quat b) {
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. For unit quaternions the dot is the cosine of half the angle between them, so a
    // tolerance of 1e-4 lets through a difference of about 1.6 degrees.
    if (std::fabs(std::fabs(glm::dot(a, b)) - 1.0f) <= 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ (dot " << glm::dot(a, b) << ")";
}

// The angle is the middle one of three, matching "rotation": [0, 90, 0] in the templates.
glm::quat Yaw(float degrees) {
    return Transform::FromEuler({0.0f, degrees, 0.0f});
}

// The base constructor has already restarted the runtime on the assets folder and registered the
// component types, so the files and the parent made here belong to that runtime.
class Templates : public test::ContentTest {
protected:
    Templates() {
        // Layer, position, rotation and scale all differ from an untouched object's, so a value
        // that is not applied shows up in a test.
        assets.Write("Prefab/Crate.json", R"({
            "name": "Crate", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
            "children": [ { "name": "Lid", "position": [0, 1, 0] } ]
        })");
        // Rig
        //   Body
        //     Head   (its probe points back at Body)
        assets.Write("Prefab/Rig.json", R"({
            "name": "Rig",
            "components": [ { "type": "TestProbe", "target": ".", "peer": "Body/Head",
                              "targets": ["Body", null, "Body/Head"], "count": 3, "label": "rig" } ],
            "children": [ { "name": "Body", "children": [
                { "name": "Head", "components": [ { "type": "TestProbe", "target": "Body" } ] } ] } ]
        })");
        parent = &Make("parent");
        // The offset tells local from world positions: the crate's x of 1 is 11 in the world when
        // it is under this parent.
        parent->GetTransform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    }
    GameObject* parent = nullptr;
};

TEST_F(Templates, OwnPlacementPutsTheCopyAtTheTopLevelWhereTheTemplateSaysSo) {
    GameObject* crate = Copy("Prefab/Crate", Placement::Own());
    ASSERT_NE(crate, nullptr) << AllErrors();
    EXPECT_EQ(crate->Parent(), nullptr);
    EXPECT_EQ(crate->Name(), "Crate");
    EXPECT_EQ(crate->Layer(), 3);
    EXPECT_TRUE(Near(crate->GetTransform().Position(), {1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(SameTurn(crate->GetTransform().Rotation(), Yaw(90.0f)));
    EXPECT_TRUE(Near(crate->GetTransform().LossyScale(), glm::vec3(2.0f)));
    // The lid's offset of 1 is doubled by the crate's scale and added to its height: 2 + 1 * 2 =
    // 4. The crate's quarter turn is about the y axis, so it does not move an offset along y.
    EXPECT_TRUE(Near(crate->FindPath("Lid")->GetTransform().Position(), {1.0f, 4.0f, 3.0f}));
}

TEST_F(Templates, UnderAParentTheTemplatesPlacementIsTheLocalOne) {
    GameObject* crate = Copy("Prefab/Crate", Placement::Under(parent));
    ASSERT_NE(crate, nullptr) << AllErrors();
    EXPECT_EQ(crate->Parent(), parent);
    EXPECT_TRUE(Near(crate->GetTransform().LocalPosition(), {1.0f, 2.0f, 3.0f}));
    // The parent is neither turned nor scaled, so the positions simply add up: 10 + 1 = 11.
    EXPECT_TRUE(Near(crate->GetTransform().Position(), {11.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(SameTurn(crate->GetTransform().LocalRotation(), Yaw(90.0f)));
}

TEST_F(Templates, AtAPoseTheCopySitsThereInTheWorldUnderItsParentOrAtTheTop) {
    // With the parent turned and moved, a pose wrongly taken as local would end at another place
    // and at 225 degrees instead of 180.
    parent->GetTransform().SetLocalRotation(Yaw(45.0f));
    GameObject* under = Copy("Prefab/Crate", Placement::At({5.0f, 6.0f, 7.0f}, Yaw(180.0f), parent));
    GameObject* top = Copy("Prefab/Crate", Placement::At({-1.0f, 0.0f, 0.0f}, Yaw(0.0f)));
    ASSERT_TRUE(under && top) << AllErrors();
    EXPECT_EQ(under->Parent(), parent);
    EXPECT_TRUE(Near(under->GetTransform().Position(), {5.0f, 6.0f, 7.0f}));
    EXPECT_TRUE(SameTurn(under->GetTransform().Rotation(), Yaw(180.0f)));
    EXPECT_TRUE(Near(under->GetTransform().LossyScale(), glm::vec3(2.0f)));  // the template's scale stays
    EXPECT_EQ(top->Parent(), nullptr);
    EXPECT_TRUE(Near(top->GetTransform().Position(), {-1.0f, 0.0f, 0.0f}));
}

TEST_F(Templates, ReferencesArePathsResolvedInsideEachCopyBeforeItsHooksRun) {
    GameObject* first = Copy("Prefab/Rig");
    GameObject* second = Copy("Prefab/Rig");
    ASSERT_TRUE(first && second) << AllErrors();
    // Checking both copies shows a reference that leads into the other copy instead of its own.
    for (GameObject* rig : {first, second}) {
        GameObject* body = rig->FindPath("Body");
        GameObject* head = rig->FindPath("Body/Head");
        Probe* probe = rig->GetComponent<Probe>();
        Probe* headProbe = head->GetComponent<Probe>();
        // A single dot names the root of the template.
        EXPECT_EQ(probe->target, rig);
        // The path names an object, but the field refers to a component, so it resolves to the
        // Probe on that object.
        EXPECT_EQ(probe->peer, headProbe);
        // A null in the list keeps its place, so the entries after it do not move up.
        ASSERT_EQ(probe->targets.size(), 3u);
        EXPECT_EQ(probe->targets[0], body);
        EXPECT_EQ(probe->targets[1], nullptr);
        EXPECT_EQ(probe->targets[2], head);
        // The path is written on Head but starts at the template's root. Body is Head's parent, so
        // a search below Head would not find it.
        EXPECT_EQ(headProbe->target, body);
        // The flag is set in the created hook from the state of target at that moment, so it
        // proves the order and not just the final value.
        EXPECT_TRUE(probe->targetSetWhenCreated);
        EXPECT_TRUE(headProbe->targetSetWhenCreated);
        EXPECT_EQ(probe->count, 3);
        EXPECT_EQ(probe->label, "rig");
    }
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Templates, FieldsOfEveryKindAreRead) {
    assets.Write("Prefab/Fields.json", R"({ "name": "f", "components": [ { "type": "TestProbe",
        "count": -4, "speed": 2.5, "label": "hi", "offset": [1, 2, 3], "turn": [0, 90, 0],
        "tint": [0.5, 0.25, 1], "steps": [3, 1, 2], "target": null } ] })");
    GameObject* f = Copy("Prefab/Fields");
    ASSERT_NE(f, nullptr) << AllErrors();
    const Probe& p = *f->GetComponent<Probe>();
    EXPECT_EQ(p.count, -4);
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_EQ(p.label, "hi");
    EXPECT_TRUE(Near(p.offset, {1.0f, 2.0f, 3.0f}));
    // The field is a quaternion, while the file gives three angles in degrees.
    EXPECT_TRUE(SameTurn(p.turn, Yaw(90.0f)));
    EXPECT_EQ(p.tint, glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));  // three numbers: opaque
    EXPECT_EQ(p.steps, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(p.target, nullptr);
}

// Asks for its two fields in an order set from outside its content, which may change between copies.
class OrderedPair : public engine::Component {
public:
    // One flag for all instances. VisitFields reads it on each visit, so a test sets it before the
    // copy it is meant for and puts it back at the end.
    static inline bool secondFirst = false;
    int first = 0;
    std::vector<glm::vec3> second;

    void VisitFields(engine::FieldVisitor& v) override {
        // Just one of the two conditions holds in a visit, so second is visited once, either
        // before or after first.
        if (secondFirst) v.Field("second", second);
        v.Field("first", first);
        if (!secondFirst) v.Field("second", second);
    }
};

TEST_F(Templates, EveryCopyReadsTheFieldsTheFirstCopyRead) {
    assets.Write("Prefab/Fields.json", R"({ "name": "f", "children": [ { "name": "g" } ], "components": [
        { "type": "TestProbe", "count": 7, "speed": -1.5, "label": "x", "offset": [1, 2, 3],
          "turn": [10, 20, 30], "tint": [0.5, 0.25, 1], "steps": [4, 5], "target": "g",
          "targets": ["g", null] } ] })");
    std::vector<const Probe*> probes;
    for (int i = 0; i < 3; ++i) {
        GameObject* f = Copy("Prefab/Fields");
        ASSERT_NE(f, nullptr) << AllErrors();
        probes.push_back(f->GetComponent<Probe>());
        // References must differ between copies, so they are checked inside each copy. The plain
        // fields are compared between copies further down.
        EXPECT_EQ(probes.back()->target, f->FindPath("g"));
        ASSERT_EQ(probes.back()->targets.size(), 2u);
        EXPECT_EQ(probes.back()->targets[0], f->FindPath("g"));
        EXPECT_EQ(probes.back()->targets[1], nullptr);
    }
    // The later copies are compared with the first without any tolerance, so even a small rounding
    // difference between them fails.
    for (const Probe* p : {probes[1], probes[2]}) {
        EXPECT_EQ(p->count, probes[0]->count);
        EXPECT_EQ(p->speed, probes[0]->speed);
        EXPECT_EQ(p->label, probes[0]->label);
        EXPECT_EQ(p->offset, probes[0]->offset);
        EXPECT_EQ(p->turn, probes[0]->turn);
        EXPECT_EQ(p->tint, probes[0]->tint);
        EXPECT_EQ(p->steps, probes[0]->steps);
    }
    // Three copies that were wrong in the same way would still agree, so two values are also
    // compared with the file. The tint again gets an alpha of 1 from its three numbers.
    EXPECT_EQ(probes[2]->count, 7);
    EXPECT_EQ(probes[2]->tint, glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
}

TEST_F(Templates, EveryCopyOfATemplateWithABadFieldFailsAndReportsIt) {
    assets.Write("Prefab/Bad.json", R"({ "name": "b", "components": [ { "type": "TestProbe", "count": 1,
        "speed": "fast" } ] })");
    EXPECT_EQ(Copy("Prefab/Bad"), nullptr);
    EXPECT_EQ(Copy("Prefab/Bad"), nullptr);
    // The errors are not cleared between the copies, so two matches mean that the second attempt
    // reported the problem again.
    EXPECT_EQ(CountErrorsWith({"Prefab/Bad.json", "/speed", "expected a number"}), 2) << AllErrors();
}

TEST_F(Templates, ACopyWhoseComponentAsksInAnotherOrderStillReadsItsContent) {
    Rt().Registry().Register<OrderedPair>("TestOrderedPair");
    assets.Write("Prefab/Pair.json", R"({ "name": "p", "components": [ { "type": "TestOrderedPair",
        "first": 5, "second": [[1, 2, 3]] } ] })");
    // The order changes for the second copy and changes back for the third. A reader that trusted
    // the order seen in an earlier copy would take the list for the number.
    for (bool secondFirst : {false, true, false}) {
        OrderedPair::secondFirst = secondFirst;
        GameObject* p = Copy("Prefab/Pair");
        ASSERT_NE(p, nullptr) << AllErrors();
        EXPECT_EQ(p->GetComponent<OrderedPair>()->first, 5) << secondFirst;
        EXPECT_EQ(p->GetComponent<OrderedPair>()->second, (std::vector<glm::vec3>{{1.0f, 2.0f, 3.0f}}));
    }
    // The flag is static and outlives the test, so a later user would otherwise start with the
    // changed order.
    OrderedPair::secondFirst = false;
}

TEST_F(Templates, ACopySetsUpEachParentBeforeItsChildrenAndLeavesInactiveObjectsAsleep) {
    assets.Write("Prefab/Tree.json", R"({ "name": "root", "components": [ { "type": "TestRecorder" } ],
        "children": [
            { "name": "a", "components": [ { "type": "TestRecorder" } ],
              "children": [ { "name": "a1", "components": [ { "type": "TestRecorder" } ] } ] },
            { "name": "asleep", "active": false, "components": [ { "type": "TestRecorder" } ] },
            { "name": "b", "components": [ { "type": "TestRecorder" } ] } ] })");
    GameObject* tree = Copy("Prefab/Tree");
    ASSERT_NE(tree, nullptr) << AllErrors();
    // The order is depth first: a1 comes before its parent's sibling b. Each object is created and
    // enabled before the next one starts, and the sleeping object leaves no entry between a1 and
    // b.
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("root:created", "root:enabled", "a:created", "a:enabled",
                                                  "a1:created", "a1:enabled", "b:created", "b:enabled"));
    // The component was already made with the copy, and its created hook was just held back until
    // now.
    tree->FindPath("asleep")->SetActive(true);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("asleep:created", "asleep:enabled"));
}

TEST_F(Templates, ACopyUnderAnInactiveParentWaitsForItsActivation) {
    assets.Write("Prefab/One.json", R"({ "name": "one", "components": [ { "type": "TestRecorder" } ] })");
    // The copy's own active flag stays on. It is the parent being off that keeps its hooks
    // waiting.
    parent->SetActive(false);
    ASSERT_NE(Copy("Prefab/One", Placement::Under(parent)), nullptr) << AllErrors();
    EXPECT_THAT(HookRecorder::Take(), IsEmpty());
    parent->SetActive(true);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("one:created", "one:enabled"));
}

TEST_F(Templates, AnIncludeNodeCopiesItsTemplateWithTheNodesOverrides) {
    assets.Write("Prefab/Wheel.json", R"({ "name": "Wheel", "scale": 0.5, "layer": 2,
        "components": [ { "type": "TestProbe", "count": 4 } ], "children": [ { "name": "Hub" } ] })");
    assets.Write("Prefab/Cart.json", R"({ "name": "Cart",
        "components": [ { "type": "TestProbe", "target": "Front/Hub", "peer": "Back" } ],
        "children": [ { "template": "Prefab/Wheel", "name": "Front", "position": [0, 0, 1] },
                      { "template": "Prefab/Wheel", "name": "Back", "position": [0, 0, -1], "active": false } ] })");
    GameObject* cart = Copy("Prefab/Cart");
    ASSERT_NE(cart, nullptr) << AllErrors();
    // The children stand in the order of the file, so index 0 is Front and index 1 is Back.
    ASSERT_EQ(cart->ChildCount(), 2);
    GameObject* front = cart->Child(0);
    GameObject* back = cart->Child(1);
    EXPECT_EQ(front->Name(), "Front");
    EXPECT_EQ(back->Name(), "Back");
    EXPECT_TRUE(Near(front->GetTransform().LocalPosition(), {0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(Near(back->GetTransform().LocalPosition(), {0.0f, 0.0f, -1.0f}));
    EXPECT_TRUE(Near(front->GetTransform().LocalScale(), glm::vec3(0.5f)));  // not overridden: kept
    EXPECT_EQ(front->Layer(), 2);
    EXPECT_FALSE(back->ActiveSelf());
    EXPECT_EQ(front->GetComponent<Probe>()->count, 4);
    EXPECT_NE(front->FindChild("Hub"), nullptr);
    // The path goes through the name given by the node, Front rather than Wheel, and on into a
    // child that comes from the included template.
    EXPECT_EQ(cart->GetComponent<Probe>()->target, cart->FindPath("Front/Hub"));
    // Back is inactive, and its component is still found by the path.
    EXPECT_EQ(cart->GetComponent<Probe>()->peer, back->GetComponent<Probe>());
}

TEST_F(Templates, ReferencesInsideAnIncludedTemplateAreRelativeToItsOwnRoot) {
    // Another test writes different content under the same path. Each test gets its own fixture
    // with its own temporary folder, so the two do not meet.
    assets.Write("Prefab/Wheel.json", R"({ "name": "Wheel",
        "components": [ { "type": "TestProbe", "target": "Hub", "peer": "." } ],
        "children": [ { "name": "Hub" } ] })");
    assets.Write("Prefab/Cart.json", R"({ "name": "Cart",
        "children": [ { "template": "Prefab/Wheel", "name": "Front" }, { "template": "Prefab/Wheel" } ] })");
    GameObject* cart = Copy("Prefab/Cart");
    ASSERT_NE(cart, nullptr) << AllErrors();
    // The first wheel is renamed by its node and the second keeps the template's name. Cart itself
    // has no child called Hub, so a path started at Cart's root would not lead to either hub.
    for (GameObject* wheel : {cart->Child(0), cart->Child(1)}) {
        Probe* probe = wheel->GetComponent<Probe>();
        EXPECT_EQ(probe->target, wheel->FindChild("Hub")) << wheel->Name();
        EXPECT_EQ(probe->peer, probe) << wheel->Name();
    }
}

class Clones : public test::ContentTest {};

TEST_F(Clones, ACloneKeepsFieldValuesPointsInsideItselfAndKeepsOutsideTargets) {
    GameObject& outside = Make("outside");
    Probe& outsideProbe = outside.AddComponent<Probe>();
    GameObject& holder = Make("holder");
    // A moved and turned holder makes the rig's world pose differ from its local one, so the
    // checks can tell which of the two the clone keeps.
    holder.GetTransform().SetLocalPosition({0.0f, 3.0f, 0.0f});
    holder.GetTransform().SetLocalRotation(Yaw(90.0f));
    GameObject& rig = Make("rig", &holder);
    rig.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    GameObject& arm = Make("arm", &rig);
    // This puts hand at index 1 below arm, so a clone that mapped references to the first child
    // would be noticed.
    Make("spacer", &arm);
    GameObject& hand = Make("hand", &arm);
    // Hand is switched off before its probe is added, so that probe's created hook does not run.
    hand.SetActive(false);
    hand.GetTransform().SetLocalPosition({0.0f, 0.0f, 2.0f});

    Probe& rigProbe = rig.AddComponent<Probe>();
    rigProbe.count = 7;
    rigProbe.speed = 1.5f;
    rigProbe.label = "live";
    rigProbe.turn = Yaw(30.0f);
    rigProbe.steps = {4, 5};
    rigProbe.target = hand;
    rigProbe.peer = outsideProbe;
    // One target inside the cloned tree, one outside it and one empty: the clone has to treat each
    // in its own way, and the order must hold.
    rigProbe.targets = {Ref(rig), Ref(outside), nullptr};
    Probe& handProbe = hand.AddComponent<Probe>();
    // Rig and hand refer to each other, so both copies have to exist before either one's
    // references can be complete.
    handProbe.target = rig;
    handProbe.peer = rigProbe;

    GameObject& elsewhere = Make("elsewhere");
    // If the clone kept its local position instead of its world position, it would end at x = -5 +
    // 1 = -4.
    elsewhere.GetTransform().SetLocalPosition({-5.0f, 0.0f, 0.0f});
    GameObject* copy = Content().Clone(World(), rig, &elsewhere);
    ASSERT_NE(copy, nullptr) << AllErrors();
    ASSERT_NE(copy, &rig);
    EXPECT_EQ(copy->Parent(), &elsewhere);
    EXPECT_TRUE(Near(copy->GetTransform().Position(), rig.GetTransform().Position()));
    EXPECT_TRUE(SameTurn(copy->GetTransform().Rotation(), rig.GetTransform().Rotation()));

    GameObject* copyHand = copy->FindPath("arm/hand");
    ASSERT_NE(copyHand, nullptr);
    EXPECT_NE(copyHand, &hand);
    EXPECT_FALSE(copyHand->ActiveSelf());
    EXPECT_TRUE(Near(copyHand->GetTransform().LocalPosition(), {0.0f, 0.0f, 2.0f}));

    Probe* p = copy->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, &rigProbe);
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_EQ(p->label, "live");
    EXPECT_TRUE(SameTurn(p->turn, Yaw(30.0f)));
    EXPECT_EQ(p->steps, (std::vector<int>{4, 5}));
    EXPECT_EQ(p->target, copyHand);
    // The target is not part of the cloned tree, so the clone shares it with the original.
    EXPECT_EQ(p->peer, &outsideProbe);
    ASSERT_EQ(p->targets.size(), 3u);
    EXPECT_EQ(p->targets[0], copy);
    EXPECT_EQ(p->targets[1], &outside);
    EXPECT_EQ(p->targets[2], nullptr);

    // The hand sleeps, so its probe exists but has not been set up yet; its references are resolved.
    Probe* handCopy = copyHand->GetComponent<Probe>();
    ASSERT_NE(handCopy, nullptr);
    EXPECT_EQ(handCopy->target, copy);
    EXPECT_EQ(handCopy->peer, p);

    // The original is untouched.
    EXPECT_EQ(rigProbe.target, &hand);
    EXPECT_EQ(handProbe.peer, &rigProbe);
}

TEST_F(Clones, ACloneLeavesOutWhatIsBeingDestroyedAndStillPointsAtTheRightChild) {
    GameObject& rig = Make("rig");
    // Doomed is made first, so kept has index 1 in the original but index 0 in the copy.
    GameObject& doomed = Make("doomed", &rig);
    GameObject& kept = Make("kept", &rig);
    Probe& probe = rig.AddComponent<Probe>();
    probe.target = kept;
    // No frame runs after this, so doomed has not been removed yet when the clone is made.
    World().Destroy(doomed);

    GameObject* copy = Content().Clone(World(), rig, nullptr);
    ASSERT_NE(copy, nullptr) << AllErrors();
    EXPECT_EQ(copy->ChildCount(), 1);
    // A reference mapped by the original's child index would look for index 1, which the copy with
    // its single child does not have.
    EXPECT_EQ(copy->GetComponent<Probe>()->target, copy->FindChild("kept"));
}

}  // namespace

namespace {

class DataAssets : public test::ContentTest {};

TEST_F(DataAssets, AreReadIntoAFieldListAndCheckedForTheirKindAndFields) {
    assets.Write("Settings.json", R"({ "kind": "settings", "count": 3, "label": "loud" })");
    assets.Write("Broken.json", R"({ "kind": "settings", "count": "many", "colour": 1 })");
    int count = 0;
    std::string label;
    // The lambda does the work of a component's VisitFields for plain variables. It holds them by
    // reference, so the values of one read are still there for the next.
    auto visit = [&](engine::FieldVisitor& v) {
        v.Field("count", count);
        v.Field("label", label);
    };

    EXPECT_TRUE(Content().ReadDataAsset("Settings", "settings", visit)) << AllErrors();
    EXPECT_EQ(count, 3);
    EXPECT_EQ(label, "loud");

    // The file itself is fine, but the caller asks for another kind, so the read has to fail.
    EXPECT_FALSE(Content().ReadDataAsset("Settings", "sounds", visit));
    EXPECT_EQ(CountErrorsWith({"Settings.json: /kind: expected \"sounds\", got \"settings\""}), 1)
        << AllErrors();

    errors.clear();
    EXPECT_FALSE(Content().ReadDataAsset("Broken", "settings", visit));
    EXPECT_EQ(CountErrorsWith({"Broken.json: /count: expected a whole number, got \"many\""}), 1)
        << AllErrors();
    // Both problems come from a single read, so the bad count does not stop the check for unknown
    // fields.
    EXPECT_EQ(CountErrorsWith({"Broken.json: /colour: unknown field of settings"}), 1) << AllErrors();
    // The failed read leaves the variable as it was, with the 3 from the first read.
    EXPECT_EQ(count, 3);
}

}  // namespace
