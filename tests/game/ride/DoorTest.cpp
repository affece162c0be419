/*
 * Checks the colour gates. In its first frame a `Door` tints its sprite by its colour number, or
 * warns and leaves it alone when the number is outside 0 to 4. On a touch it recolours the runner,
 * starts the whirl and sets `IsTrigger`, so it works once. Without a runner it changes nothing and
 * can still be used later.
 */
#include "game/ride/Door.h"

#include <gtest/gtest.h>

#include <string>

#include "TrackPieceFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Color.h"

namespace {

using Color = MaterialManager::ColorType;

class DoorTest : public test::TrackPieceTest {
protected:
    // The colour is taken as a plain number so that tests can pass values the enum has no name
    // for. The sprite gets a known tint first, which shows later whether the door touched it.
    Door& MakeDoor(int colorType, const std::string& name = "gate") {
        engine::GameObject& o = Make(name);
        auto& sprite = o.AddComponent<engine::SpriteQuadRenderer>();
        sprite.SetColor(kUntinted);
        Door& door = o.AddComponent<Door>();
        door.sp = &sprite;
        door.colorType = static_cast<Color>(colorType);
        return door;
    }
    static constexpr glm::vec4 kUntinted{0.25f, 0.5f, 0.75f, 1.0f};
};

TEST_F(DoorTest, FirstFrameTintsTheSpriteByColourNumber) {
    struct Case {
        int colorType;
        int r, g, b;
    };
    // 2 and 3 have no colour name, yet are valid: blue and purple.
    const Case cases[] = {
        {0, 250, 192, 37}, {1, 40, 188, 42}, {2, 46, 88, 219}, {3, 122, 52, 233}, {4, 243, 114, 36},
    };
    std::vector<Door*> doors;
    for (const Case& c : cases)
        doors.push_back(&MakeDoor(c.colorType));
    // The tint is applied in the frame, not when the component is added, which is why `MakeDoor`
    // can set the sprite and colour afterwards. All five doors share this frame.
    Frames(1);
    for (std::size_t i = 0; i < doors.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("colorType " + std::to_string(c.colorType));
        glm::vec4 tint = doors[i]->sp->Color();
        EXPECT_NEAR(tint.x, static_cast<float>(c.r) / 255.0f, 1e-6f);
        EXPECT_NEAR(tint.y, static_cast<float>(c.g) / 255.0f, 1e-6f);
        EXPECT_NEAR(tint.z, static_cast<float>(c.b) / 255.0f, 1e-6f);
        // The alpha is the same for all five colours, about 0.95, so the gate stays slightly
        // see-through.
        EXPECT_NEAR(tint.w, 242.0f / 255.0f, 1e-6f);
    }
}

TEST_F(DoorTest, AGatePassedTwiceRecoloursTheRunnerOnlyTheFirstTime) {
    Peaple& runner = Runner();
    runner.color = Color::yellow;
    Door& door = MakeDoor(static_cast<int>(Color::orange));
    Frames(1);

    Enter(door);
    EXPECT_TRUE(door.IsTrigger);
    EXPECT_EQ(runner.color, Color::orange);
    EXPECT_EQ(runner.state, Peaple::State::whirl);
    EXPECT_EQ(LastEvent("door")["color"], 4);

    // The runner's colour is changed by hand because a second recolouring to orange would
    // otherwise leave no trace. The wait brings the runner back to `ski`, so a second whirl would
    // show as well.
    runner.color = Color::green;  // another gate since
    Frames(FramesFor(1.0f));      // the whirl is over
    Enter(door);
    EXPECT_EQ(runner.color, Color::green);
    EXPECT_EQ(runner.state, Peaple::State::ski);
    EXPECT_EQ(TraceCount("door"), 1);
}

TEST_F(DoorTest, AColourOutsideTheListWarnsOnceAndLeavesTheSprite) {
    // -1 and 5 lie just outside the valid range. The doors of earlier rounds stay in the world, so
    // a single line in each new recorder also proves that they do not warn again.
    for (int bad : {-1, 5, 42}) {
        SCOPED_TRACE("colorType " + std::to_string(bad));
        engine::LogRecorder log;
        const std::string name = "gate " + std::to_string(bad);
        Door& door = MakeDoor(bad, name);
        Frames(3);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
        EXPECT_NE(log.Lines()[0].text.find("\"" + name + "\""), std::string::npos) << log.Lines()[0].text;
        EXPECT_EQ(door.sp->Color(), kUntinted);
    }
}

TEST_F(DoorTest, ABadColourStillSpinsTheRunner) {
    Peaple& runner = Runner();
    Door& door = MakeDoor(-1);
    Frames(1);
    Enter(door);
    // The bad number affects the tint only: the gate is still used up and the runner still whirls.
    EXPECT_TRUE(door.IsTrigger);
    EXPECT_EQ(runner.state, Peaple::State::whirl);
}

TEST_F(DoorTest, WithoutARunnerTheGateStaysArmed) {
    Door& door = MakeDoor(1);
    Frames(1);
    Enter(door);
    EXPECT_FALSE(door.IsTrigger);
    // The same gate is touched again once a runner exists. Had the first touch set the flag, the
    // runner would not turn green.
    Peaple& runner = Runner();
    Enter(door);
    EXPECT_EQ(runner.color, Color::green);
}

}  // namespace
