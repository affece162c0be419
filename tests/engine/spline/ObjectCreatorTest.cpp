/*
 * Drives a component that sets copies of a template along a spline, and checks how many there are,
 * where they stand and when they are replaced. The spline reaches the creator through a PathInput
 * on the same object, and the copies become children of that object. A changed setting or spline
 * takes effect in the next frame, so the cases change something, run a frame and then look; a
 * direct Rebuild call needs no frame. The rebuilt notice is what the cases count to tell one
 * rebuild from several.
 */
#include "engine/spline/ObjectCreator.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/spline/PathInput.h"
#include "support/RuntimeTest.h"

namespace {

using engine::GameObject;
using engine::ObjectCreator;
using engine::PathInput;
using engine::Spline;

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// What the ropes' owner looks for after each rebuild.
class Marker final : public engine::Component {};

class ObjectCreatorTest : public test::RuntimeTest {
protected:
    ObjectCreatorTest() {
        m_assets.Write("Prefab/marker.json", R"({"name": "marker", "components": [{"type": "TestMarker"}],
                                               "children": [{"name": "tip", "position": [0, 1, 0]}]})");
        engine::RuntimeConfig config = DefaultConfig();
        config.assetsRoot = m_assets.Path();
        // The type is registered after the restart, so that the runtime the test goes on with
        // knows it before the template naming it is loaded.
        Restart(config);
        Rt().Registry().Register<Marker>("TestMarker");
    }

    Spline& Track(float length) {
        Spline& s = Make("track").AddComponent<Spline>();
        s.SetPoints({{0, 0, 0}, {0, 0, length}});
        return s;
    }
    // The input and all settings are in place before a frame runs, so the first build already sees
    // the final values and raises one notice, not one per setter.
    ObjectCreator& Creator(Spline& spline, float spacing, float offset) {
        GameObject& o = Make("ropes");
        o.AddComponent<PathInput>().SetSpline(spline);
        ObjectCreator& c = o.AddComponent<ObjectCreator>();
        c.SetTemplatePath("Prefab/marker");
        c.SetSpacing(spacing);
        c.SetOffset(offset);
        return c;
    }
    // The live children of the creator's object, in child order.
    static std::vector<GameObject*> LiveChildren(const GameObject& o) {
        // Replaced copies stay in the child list until the end of the frame, so those marked as
        // going are left out here.
        std::vector<GameObject*> out;
        for (const auto& child : o.Children()) {
            if (!child->IsDestroying()) out.push_back(child.get());
        }
        return out;
    }
    // Copy i must stand at offset + i * spacing and face along the spline there. The count is
    // asserted first because the loop indexes the list by it. Comparing with the live children
    // also proves that no stray copy is left and that child order equals order along the track.
    void ExpectAlong(const ObjectCreator& c, const Spline& s, float offset, float spacing, int count) {
        std::vector<GameObject*> copies = c.Outputs();
        ASSERT_EQ(static_cast<int>(copies.size()), count);
        EXPECT_EQ(copies, LiveChildren(c.Owner()));
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            engine::SplineFrame frame = s.FrameAtDistance(offset + static_cast<float>(i) * spacing);
            ExpectNear(copies[static_cast<std::size_t>(i)]->GetTransform().Position(), frame.position, 1e-4f);
            ExpectNear(copies[static_cast<std::size_t>(i)]->GetTransform().Forward(), frame.direction, 1e-4f);
        }
    }

private:
    // Held by the fixture so that the content root lasts through the test body, where the template
    // is loaded.
    test::TempDir m_assets;
};

TEST_F(ObjectCreatorTest, PlacesCopiesInOrderAndKeepsTheOrderAcrossRebuilds) {
    Spline& track = Track(10.0f);
    // On 10 units the copies stand at 1, 3, 5, 7 and 9, so five. The later tracks of 14 and 4
    // units give seven (1 to 13) and two (1 and 3).
    ObjectCreator& c = Creator(track, 2.0f, 1.0f);
    std::vector<int> seen;  // markers found by each rebuild notice
    // Counting markers inside the callback shows what a listener finds at that very moment: the
    // new copies complete, the old ones already out of the search.
    c.Rebuilt().Subscribe(
        [&] { seen.push_back(static_cast<int>(c.Owner().FindComponentsInTree<Marker>().size())); });
    Frames(1);
    ASSERT_EQ(seen, std::vector<int>{5});
    ExpectAlong(c, track, 1.0f, 2.0f, 5);
    // A copy is the whole template.
    ExpectNear(c.Outputs()[2]->FindChild("tip")->GetTransform().Position(), {0, 1, 5}, 1e-4f);

    Frames(3);
    EXPECT_EQ(seen.size(), 1u) << "no rebuild without a change";

    track.SetPoints({{0, 0, 0}, {0, 0, 7}, {0, 0, 14}});
    Frames(1);
    // The old copies are no longer found, though they are destroyed only at the end of the frame.
    EXPECT_EQ(seen, (std::vector<int>{5, 7}));
    ExpectAlong(c, track, 1.0f, 2.0f, 7);
    // ChildCount, unlike LiveChildren, does not filter, so seven here means the first five copies
    // are really gone.
    EXPECT_EQ(c.Owner().ChildCount(), 7);

    Spline& other = Track(4.0f);
    c.Owner().GetComponent<PathInput>()->SetSpline(other);
    Frames(1);
    EXPECT_EQ(seen, (std::vector<int>{5, 7, 2}));
    ExpectAlong(c, other, 1.0f, 2.0f, 2);
}

TEST_F(ObjectCreatorTest, CountsACopyThatFallsExactlyOnTheEnd) {
    struct Case {
        float length, spacing, offset;
        int count;
    };
    // With spacing 2.5 the fifth copy falls on 10 and counts, while an offset of 0.1 would push it
    // to 10.1 and leaves four. A spacing longer than the track still gives the copy at the offset,
    // and an offset past the end gives none. In the last case 0.1 has no exact float and thirty
    // steps of it come out a hair over 3, yet the 31st copy must not be lost.
    for (Case k : {Case{10, 2.5f, 0, 5}, Case{10, 2.5f, 0.1f, 4}, Case{10, 20, 0, 1}, Case{10, 1, 11, 0},
                   Case{3, 0.1f, 0, 31}}) {
        SCOPED_TRACE(testing::Message() << k.length << " " << k.spacing << " " << k.offset);
        Spline& track = Track(k.length);
        ObjectCreator& c = Creator(track, k.spacing, k.offset);
        c.Rebuild();
        EXPECT_EQ(static_cast<int>(c.Outputs().size()), k.count);
    }
}

TEST_F(ObjectCreatorTest, SettingsChangesRebuildAndBadSettingsBuildNothing) {
    Spline& track = Track(10.0f);
    ObjectCreator& c = Creator(track, 2.0f, 0.0f);
    int rebuilt = 0;
    c.Rebuilt().Subscribe([&] { ++rebuilt; });
    Frames(1);
    // Copies at 0, 2, 4, 6, 8 and 10; with spacing 5 below, only 0, 5 and 10 remain.
    ASSERT_EQ(c.Outputs().size(), 6u);
    c.SetSpacing(5.0f);
    Frames(1);
    EXPECT_EQ(c.Outputs().size(), 3u);

    engine::LogRecorder log;
    Rt().GetContent().SetErrorSink([](std::string_view) {});
    c.SetSpacing(0.0f);
    Frames(1);
    EXPECT_TRUE(c.Outputs().empty());
    EXPECT_TRUE(log.Contains("spacing must be greater than 0"));
    // Two setters before one frame lead to one rebuild, which the total of four below depends on.
    c.SetSpacing(2.0f);
    c.SetTemplatePath("Prefab/missing");
    Frames(1);
    EXPECT_TRUE(c.Outputs().empty());
    EXPECT_TRUE(log.Contains("cannot be loaded"));
    // The first build, spacing 5, spacing 0 and the missing template make four: a build that ends
    // with no copies raises the notice too.
    EXPECT_EQ(rebuilt, 4);
    Frames(2);
    EXPECT_EQ(c.Owner().ChildCount(), 0);
}

TEST_F(ObjectCreatorTest, WithoutASplineNothingIsBuiltAndLosingItClearsTheCopies) {
    GameObject& o = Make("ropes");
    PathInput& input = o.AddComponent<PathInput>();
    ObjectCreator& c = o.AddComponent<ObjectCreator>();
    c.SetTemplatePath("Prefab/marker");
    int rebuilt = 0;
    c.Rebuilt().Subscribe([&] { ++rebuilt; });
    // Having no spline from the start is not a rebuild, so listeners hear nothing.
    Frames(2);
    EXPECT_EQ(rebuilt, 0);

    Spline& track = Track(10.0f);
    input.SetSpline(track);
    Frames(1);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(c.Outputs().size(), 3u);  // default spacing 5: at 0, 5 and 10
    // Losing a spline that was in use does count as a rebuild, once, with an empty result. The
    // second frame leaves time to react after the track has gone at the end of the first.
    World().Destroy(track.Owner());
    Frames(2);
    EXPECT_EQ(rebuilt, 2);
    EXPECT_EQ(o.ChildCount(), 0);
}

TEST_F(ObjectCreatorTest, ContentWiresTheInputAndTheModule) {
    test::TempDir dir;
    dir.Write("Prefab/marker.json", R"({"name": "marker"})");
    // The "." leads to the prefab's root, which carries the Spline; the "ropes" child has none of
    // its own.
    dir.Write("Prefab/pipe.json", R"({
        "name": "pipe",
        "components": [{"type": "Spline", "points": [[0, 0, 0], [0, 0, 12]]}],
        "children": [
            {"name": "ropes", "components": [
                {"type": "PathInput", "spline": "."},
                {"type": "ObjectCreator", "template": "Prefab/marker", "spacing": 4, "offset": 2}
            ]}
        ]})");
    engine::RuntimeConfig config = DefaultConfig();
    config.assetsRoot = dir.Path();
    Restart(config);
    GameObject* pipe = engine::Instantiate("Prefab/pipe");
    ASSERT_NE(pipe, nullptr);
    auto* c = pipe->FindChild("ropes")->GetComponent<ObjectCreator>();
    ASSERT_NE(c, nullptr);
    // Built in the frame's spline pass, after everything made in this frame has subscribed.
    EXPECT_TRUE(c->Outputs().empty());
    Frames(1);
    // Offset 2 and spacing 4 on 12 units give 2, 6 and 10, so the third copy stands at z 10.
    ASSERT_EQ(c->Outputs().size(), 3u);
    ExpectNear(c->Outputs()[2]->GetTransform().Position(), {0, 0, 10}, 1e-4f);
}

}  // namespace
