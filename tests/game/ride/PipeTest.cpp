/*
 * Checks that a pipe gathers the ropes made along its spline, colours them by index ranges and
 * runs the fever hues over them. The pipe hands its spline to the path input, the generator reads
 * that input and places ropes, and its Rebuilt event makes the pipe fill RopeList and apply
 * colorList. RopeList stays empty until a frame has run, and a changed spline replaces its ropes
 * on the next frame. Ranges take their materials from the manager that MakeMaterials sets up, so
 * tests that expect colours call it before MakePipe.
 */
#include "game/ride/Pipe.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RideTest.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/ride/Rope.h"

namespace {

using Color = MaterialManager::ColorType;

// A rope of two halves in a plain template material, with its visibility object switched off.
constexpr const char* kRopeTemplate = R"({
  "name": "rope",
  "components": [ { "type": "Rope", "visible": "visible", "leftSMR": "left", "rightSMR": "right" } ],
  "children": [
    { "name": "left", "components": [ { "type": "ModelRenderer", "material": "Materials/plain" } ] },
    { "name": "right", "components": [ { "type": "ModelRenderer", "material": "Materials/plain" } ] },
    { "name": "visible", "active": false }
  ]
})";

class PipeTest : public test::RideTest {
protected:
    void SetUp() override {
        // The template and its material go into a temporary folder, and the runtime then restarts
        // with that folder as its assets root, so that Prefab/rope and Materials/plain are found
        // there.
        dir.Write("Prefab/rope.json", kRopeTemplate);
        dir.Write("Materials/plain.json", R"({ "kind": "Material", "color": [0.5, 0.5, 0.5] })");
        engine::RuntimeConfig config = DefaultConfig();
        config.assetsRoot = dir.Path();
        Restart(config);
    }

    /// A pipe along +z, `length` long, with a rope every unit from its start (length + 1 ropes).
    Pipe& MakePipe(std::vector<PipeColor> ranges, float length = 9.0f) {
        engine::GameObject& o = Make("pipe");
        // Stays off until everything is wired, so that the pipe does not wake up with its spline,
        // input or generator still unset.
        o.SetActive(false);
        auto& spline = o.AddComponent<engine::Spline>();
        spline.SetPoints({{0, 0, 0}, {0, 0, length}});
        auto& input = o.AddComponent<engine::PathInput>();
        engine::GameObject& ropes = Make("ropes", &o);
        auto& creator = ropes.AddComponent<engine::ObjectCreator>();
        creator.SetTemplatePath("Prefab/rope");
        creator.SetSpacing(1.0f);
        // The input itself gets no spline here: passing it on is the pipe's work, which the first
        // test checks.
        creator.SetInput(&input);
        auto& pipe = o.AddComponent<Pipe>();
        pipe.spline = &spline;
        pipe.SplinePath = &input;
        pipe.cgo = &creator;
        pipe.colorList = std::move(ranges);
        o.SetActive(true);
        return pipe;
    }
    // Goes through at(), so an index past the last rope throws instead of reading outside the
    // list.
    Rope& RopeAt(Pipe& pipe, int i) { return *pipe.RopeList.at(i); }
    std::shared_ptr<engine::Material> Plain() { return engine::Material::Load("Materials/plain"); }

    test::TempDir dir;
};

TEST_F(PipeTest, ARebuildCollectsTheRopesInOrderAndColoursThemByRange) {
    MakeMaterials();
    // Both ends of a range count: {0, 1} colours ropes 0 and 1, and {3, 3} just rope 3. Ropes 2
    // and 6 to 9 lie in no range and keep yellow as their colour and the template's plain
    // material.
    Pipe& pipe = MakePipe({{0, 1, Color::green}, {3, 3, Color::orange}, {4, 5, static_cast<Color>(2)}});
    EXPECT_EQ(pipe.SplinePath->GetSpline(), pipe.spline.Get()) << "the generator reads the pipe's spline";
    EXPECT_TRUE(pipe.RopeList.empty()) << "no ropes before the first rebuild";
    Frames(1);
    ASSERT_EQ(pipe.RopeList.size(), 10u);
    const struct {
        Color color;
        std::shared_ptr<engine::Material> material;
    } expected[] = {{Color::green, colours[1]},
                    {Color::green, colours[1]},
                    {Color::yellow, Plain()},
                    {Color::orange, colours[4]},
                    {static_cast<Color>(2), colours[2]},
                    {static_cast<Color>(2), colours[2]},
                    {Color::yellow, Plain()},
                    {Color::yellow, Plain()},
                    {Color::yellow, Plain()},
                    {Color::yellow, Plain()}};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        Rope& rope = RopeAt(pipe, i);
        EXPECT_NEAR(rope.GetTransform().Position().z, static_cast<float>(i), 1e-4f)
            << "index follows the spline";
        EXPECT_EQ(rope.color, expected[i].color);
        EXPECT_EQ(rope.rightSMR->SharedMaterial(), expected[i].material);
        // SetHSV ran: the left half's own copy is the normal look, and the rope is shown.
        ASSERT_TRUE(rope.nomalMat);
        EXPECT_EQ(rope.nomalMat->Color(), expected[i].material->Color());
        EXPECT_TRUE(rope.visible->ActiveSelf());
        EXPECT_TRUE(rope.Owner().ActiveSelf());
    }
}

TEST_F(PipeTest, ANoneRangeHidesItsRopesAndALaterRangeDecidesOverlaps) {
    MakeMaterials();
    // Ranges are applied in list order. Ropes 3 and 4 turn green and then orange. Rope 6 turns
    // orange and is then hidden by None. Rope 7 is hidden first and then coloured green, which
    // does not show it again.
    Pipe& pipe =
        MakePipe({{0, 4, Color::green}, {3, 6, Color::orange}, {6, 7, Color::None}, {7, 8, Color::green}});
    Frames(1);
    const struct {
        Color color;
        bool active;
    } expected[] = {{Color::green, true},  {Color::green, true},  {Color::green, true}, {Color::orange, true},
                    {Color::orange, true}, {Color::orange, true}, {Color::None, false}, {Color::green, false},
                    {Color::green, true},  {Color::yellow, true}};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(RopeAt(pipe, i).color, expected[i].color);
        EXPECT_EQ(RopeAt(pipe, i).Owner().ActiveSelf(), expected[i].active);
    }
    EXPECT_EQ(RopeAt(pipe, 6).rightSMR->SharedMaterial(), nullptr);
    EXPECT_EQ(RopeAt(pipe, 7).rightSMR->SharedMaterial(), colours[1]) << "hidden, though coloured";
}

TEST_F(PipeTest, WithoutAManagerEveryRangeHidesItsRopes) {
    // MakeMaterials was not called, so there is no manager to give a material. Ropes 2 and 3 end
    // up hidden with none, while rope 1, outside the range, stays visible.
    Pipe& pipe = MakePipe({{2, 3, Color::green}});
    Frames(1);
    EXPECT_TRUE(RopeAt(pipe, 1).Owner().ActiveSelf());
    EXPECT_FALSE(RopeAt(pipe, 2).Owner().ActiveSelf());
    EXPECT_FALSE(RopeAt(pipe, 3).Owner().ActiveSelf());
    EXPECT_EQ(RopeAt(pipe, 3).rightSMR->SharedMaterial(), nullptr);
}

TEST_F(PipeTest, BadRangesAreReportedOnceAndSpoilNothing) {
    MakeMaterials();
    engine::LogRecorder log;
    // A colour with no material slot, and a range reaching past the last rope.
    Pipe& pipe = MakePipe({{0, 2, static_cast<Color>(7)}, {8, 15, Color::green}, {-3, 0, Color::orange}});
    Frames(1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(RopeAt(pipe, i).Owner().ActiveSelf());
        // Indices below 0 are passed over, so {-3, 0} reaches only rope 0 and turns it orange.
        // Colour 7 leaves ropes 1 and 2 as they were, plain and visible.
        EXPECT_EQ(RopeAt(pipe, i).rightSMR->SharedMaterial(), i == 0 ? colours[4] : Plain());
    }
    EXPECT_EQ(RopeAt(pipe, 1).color, Color::yellow);
    EXPECT_EQ(RopeAt(pipe, 8).color, Color::green);
    EXPECT_EQ(RopeAt(pipe, 9).color, Color::green);
    // Rebuilt: coloured again, not reported again.
    pipe.spline->SetPoints({{0, 0, 0}, {0, 0, 10}});
    // A length of 10 gives ropes at 0 to 10, so 11 of them. The bad ranges are met a second time
    // here, yet the log still holds one line.
    Frames(1);
    EXPECT_EQ(pipe.RopeList.size(), 11u);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("pipe"), std::string::npos) << log.Lines()[0].text;
}

TEST_F(PipeTest, EveryRebuildReplacesTheRopesAndColoursThemAgain) {
    MakeMaterials();
    Pipe& pipe = MakePipe({{0, 0, Color::orange}});
    Frames(1);
    ASSERT_EQ(pipe.RopeList.size(), 10u);
    Rope* first = &RopeAt(pipe, 0);
    pipe.spline->SetPoints({{0, 0, 0}, {0, 0, 4}});
    Frames(1);
    ASSERT_EQ(pipe.RopeList.size(), 5u);
    // The old pointer is only compared, never followed, since its rope has been replaced.
    EXPECT_NE(&RopeAt(pipe, 0), first);
    EXPECT_EQ(RopeAt(pipe, 0).color, Color::orange);
    EXPECT_EQ(pipe.cgo->Rebuilt().Count(), 1) << "subscribed once";
    // Switched off and on again, the pipe still listens only once.
    pipe.Owner().SetActive(false);
    pipe.Owner().SetActive(true);
    EXPECT_EQ(pipe.cgo->Rebuilt().Count(), 1);
}

TEST_F(PipeTest, FeverHuesStepDownOneInThreeHundredSixtyPerRopeAndWrap) {
    Pipe& pipe = MakePipe({});
    std::vector<Rope*> ropes;
    for (int i = 0; i < 400; ++i)
        ropes.push_back(&Make("rope" + std::to_string(i)).AddComponent<Rope>());
    // No frame runs after this, so the generator's rebuild cannot replace the hand-made list. 400
    // ropes are enough to pass the wrap at 360.
    pipe.RopeList.assign(ropes.begin(), ropes.end());
    ropes[5]->IsUse = true;  // a passed rope ignores the call but still takes its step of the count
    pipe.Fever();
    EXPECT_TRUE(pipe.IsFever);
    const struct {
        int rope;
        float hue;
    } cases[] = {
        {0, 1.0f},   {1, 359.0f / 360.0f},  {4, 356.0f / 360.0f}, {6, 354.0f / 360.0f}, {359, 1.0f / 360.0f},
        {360, 1.0f}, {399, 321.0f / 360.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rope);
        EXPECT_FLOAT_EQ(ropes[c.rope]->h, c.hue);
    }
    // The used rope keeps its first hue of 0, while rope 6 still has 354 / 360 because the count
    // went on past it.
    EXPECT_FLOAT_EQ(ropes[5]->h, 0.0f);
}

TEST_F(PipeTest, InFeverEveryFrameStepsEveryRopesHue) {
    Pipe& pipe = MakePipe({});
    auto& rope = Make("rope").AddComponent<Rope>();
    pipe.RopeList = {&rope};
    Frames(1);
    pipe.RopeList = {&rope};  // the rebuild of the first frame found no ropes of its own
    pipe.Fever();
    EXPECT_FLOAT_EQ(rope.h, 1.0f);
    Frames(1);
    // Each frame adds 0.02 and drops the whole part: 1 becomes 1.02 and so 0.02, and two more
    // frames make 0.06.
    EXPECT_NEAR(rope.h, 0.02f, 1e-5f);
    Frames(2);
    EXPECT_NEAR(rope.h, 0.06f, 1e-5f);
    pipe.StopFever();
    EXPECT_FALSE(pipe.IsFever);
    Frames(3);
    EXPECT_NEAR(rope.h, 0.06f, 1e-5f);
}

TEST_F(PipeTest, GoneRopesAreSkipped) {
    MakeMaterials();
    Pipe& pipe = MakePipe({});
    Frames(1);
    World().Destroy(RopeAt(pipe, 0).Owner());
    Frames(1);
    pipe.Fever();
    // The destroyed rope keeps its place in the list, so rope 1 still takes the second hue and
    // does not move up to 1.
    EXPECT_FLOAT_EQ(RopeAt(pipe, 1).h, 359.0f / 360.0f);
    // The hue step of each fever frame has to pass over the empty place as well.
    Frames(1);
    pipe.StopFever();
}

}  // namespace
