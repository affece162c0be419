/*
 * Drives the UI system with simulated pointer input and checks which visual is hit and which
 * button or toggle reacts. The fixture builds one canvas whose buttons write their names to a
 * shared click log, so a test presses and releases at canvas points and then reads that log, or
 * asks the hit test directly. Hits depend on draw order, masks, active and enabled state and
 * raycast flags. A click needs a press and a release on the same button, which must still be
 * active and interactable when the release comes.
 */
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class UiSystemTest : public test::UiTest {
protected:
    // A full-screen backdrop image and two buttons side by side: "a" around (300, 500), "b" around
    // (800, 500), each 200 x 200.
    UiSystemTest() : canvas(MakeCanvas()) {
        // Made first, so its later siblings, the buttons, lie over it, and a point that misses
        // them falls through to it.
        MakeImage("backdrop", canvas.Owner(), {540, 960}, {1080, 1920});
        a = &MakeButton("a", {300, 500});
        b = &MakeButton("b", {800, 500});
    }

    // The center counts from the parent's lower corner, not from the screen: with "a" spanning
    // 200..400, a child at x = 190 is centered on 390. Without a parent the canvas is used, where
    // the two agree.
    engine::Button& MakeButton(const std::string& name, glm::vec2 center,
                               engine::GameObject* parent = nullptr) {
        engine::UiImage& image = MakeImage(name, parent ? *parent : canvas.Owner(), center, {200, 200});
        auto& button = image.Owner().AddComponent<engine::Button>();
        // The name is captured by value because the reference parameter is gone by the time a
        // click arrives.
        button.Clicked().Listen([this, name] { clicks.push_back(name); });
        return button;
    }
    // An empty string stands for no hit, so tests can compare names without handling null.
    std::string HitName(glm::vec2 p) {
        engine::UiVisual* hit = engine::UiSystem::Current().HitTest(p);
        return hit ? hit->Owner().Name() : "";
    }

    engine::Canvas& canvas;
    engine::Button* a = nullptr;
    engine::Button* b = nullptr;
    std::vector<std::string> clicks;
};

// One press and release pair with the click log expected after it.
struct ClickCase {
    const char* what;
    glm::vec2 down, up;
    std::vector<std::string> want;
};

TEST_F(UiSystemTest, AButtonClicksOnReleaseOverTheButtonThatTookThePress) {
    const std::vector<ClickCase> cases = {
        {"down and up on a", {300, 500}, {350, 450}, {"a"}},
        {"down on a, up on b", {300, 500}, {800, 500}, {}},
        {"down on b, up on a", {800, 500}, {300, 500}, {}},
        {"down on a, up on the backdrop", {300, 500}, {540, 1500}, {}},
        {"down on the backdrop, up on a", {540, 1500}, {300, 500}, {}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        Press(c.down);
        // Checked between the two halves, since a button that fired on the press would pass the
        // first case otherwise.
        EXPECT_THAT(clicks, IsEmpty()) << "a press alone clicks nothing";
        Release(c.up);
        EXPECT_EQ(clicks, c.want);
        // The cases share one fixture, so a click left here would show up in the next case.
        clicks.clear();
    }
    QuickTap({800, 500});
    EXPECT_THAT(clicks, ElementsAre("b")) << "down and up in one frame is one click";
}

TEST_F(UiSystemTest, ListenersRunInTheOrderAddedOncePerClick) {
    std::vector<std::string> heard;
    a->Clicked().Listen([&] { heard.push_back("sound"); });
    // The id is kept so that this middle listener can be removed below without touching its
    // neighbours.
    engine::ListenerId replay = a->Clicked().Listen([&] { heard.push_back("replay"); });
    a->Clicked().Listen([&] { heard.push_back("close"); });
    Press({300, 500});
    Release({300, 500});
    // The fixture's own listener is on the same button, and one entry here shows the click was
    // raised once.
    EXPECT_THAT(clicks, ElementsAre("a"));
    EXPECT_THAT(heard, ElementsAre("sound", "replay", "close"));

    a->Clicked().Unlisten(replay);
    heard.clear();
    Press({300, 500});
    Release({300, 500});
    EXPECT_THAT(heard, ElementsAre("sound", "close"));
}

TEST_F(UiSystemTest, TheTopmostVisualWins) {
    // "inner" is a child of "a" reaching past its right edge; "b2", a later sibling of "a", covers
    // part of both; "badge" is a child of "b2".
    MakeImage("inner", a->Owner(), {190, 100}, {40, 40});                           // 370..410 x 480..520
    engine::UiImage& b2 = MakeImage("b2", canvas.Owner(), {450, 500}, {120, 120});  // 390..510 x 440..560
    MakeImage("badge", b2.Owner(), {100, 100}, {20, 20});                           // 480..500 x 530..550
    struct Case {
        glm::vec2 at;
        const char* want;
    };
    // At (395, 500) "a", "inner" and "b2" overlap. "b2" wins although "inner" is nested deeper,
    // because a later sibling covers the earlier one's whole subtree. (495, 545) lies beyond the
    // right edge of "a" at 400 and inside both "b2" and its child, and the child wins. x = -5 is
    // off the backdrop too, so nothing is hit.
    for (const Case& c : std::vector<Case>{{{250, 500}, "a"},
                                           {{380, 500}, "inner"},
                                           {{395, 500}, "b2"},
                                           {{495, 545}, "badge"},
                                           {{800, 500}, "b"},
                                           {{540, 1500}, "backdrop"},
                                           {{-5, 500}, ""}}) {
        EXPECT_EQ(HitName(c.at), c.want) << "at (" << c.at.x << ", " << c.at.y << ")";
    }

    // A second canvas over the first, by its sort order.
    engine::GameObject& overlay = Make("Overlay");
    auto& top = overlay.AddComponent<engine::Canvas>();
    MakeImage("popup", overlay, {300, 500}, {100, 100});
    top.SetSortOrder(1);
    EXPECT_EQ(HitName({300, 500}), "popup");
    // Below the fixture's canvas the popup loses to "a" at the same point, so the sort order
    // outweighs the order in which the canvases were made.
    top.SetSortOrder(-1);
    EXPECT_EQ(HitName({300, 500}), "a");

    std::vector<engine::UiHit> hits;
    // Hits come front to back, the reverse of drawing order. The popup spans x 250..350, so it has
    // no part in this list at 395.
    engine::UiSystem::Current().RaycastAll({395, 500}, hits);
    std::vector<std::string> names;
    for (const engine::UiHit& h : hits)
        names.push_back(h.visual->Owner().Name());
    EXPECT_THAT(names, ElementsAre("b2", "inner", "a", "backdrop"));
}

TEST_F(UiSystemTest, AVisualInsideAButtonStandsForIt) {
    // Centered at 200 + 100 = 300 and 400 + 100 = 500, so the icon lies right under the press and
    // is hit in place of the button's own image. The click must still reach the button on its
    // parent.
    MakeImage("icon", a->Owner(), {100, 100}, {50, 50});
    engine::Label& caption = a->Owner().AddComponent<engine::Label>();
    caption.SetText("GO");
    Press({300, 500});
    Release({300, 500});
    EXPECT_THAT(clicks, ElementsAre("a"));
}

TEST_F(UiSystemTest, HiddenButtonsAreNotHit) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*hide)(engine::Button&);
    };
    const std::vector<Case> cases = {
        {"object inactive", [](engine::Button& x) { x.Owner().SetActive(false); }},
        {"parent inactive", [](engine::Button& x) { x.Owner().Parent()->SetActive(false); }},
        {"image disabled",
         [](engine::Button& x) { x.Owner().GetComponent<engine::UiImage>()->SetEnabled(false); }},
        {"image not a raycast target",
         [](engine::Button& x) { x.Owner().GetComponent<engine::UiImage>()->SetRaycastTarget(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A full-screen holder starts at (0, 0), so positions inside it equal canvas positions. It
        // also gives the inactive parent case something to switch off other than the canvas, which
        // would take the backdrop with it.
        engine::UiRect& holder = MakeBox("holder", canvas.Owner(), {540, 960}, {1080, 1920});
        engine::Button& x = MakeButton("x", {300, 1500}, &holder.Owner());
        // Proves that the button can be hit before it is hidden; without this a misplaced button
        // would pass every case.
        ASSERT_EQ(HitName({300, 1500}), "x");
        c.hide(x);
        EXPECT_EQ(HitName({300, 1500}), "backdrop");
        Press({300, 1500});
        Release({300, 1500});
        EXPECT_THAT(clicks, IsEmpty());
        // The hiding is not undone, so each case discards its objects and starts with a new holder
        // and button.
        World().Destroy(holder.Owner());
        Frames(1);
    }
}

TEST_F(UiSystemTest, AMaskHidesWhatLiesOutsideIt) {
    // The mask shows the left half of button "c" (200..300 of 200..400).
    engine::UiRect& window = MakeBox("window", canvas.Owner(), {250, 1000}, {100, 200});
    window.Owner().AddComponent<engine::ClipMask>();
    // The window spans 200..300 by 900..1100, so a center of (100, 100) inside it puts "c" at
    // (300, 1000), twice as wide as the mask.
    MakeButton("c", {100, 100}, &window.Owner());

    // x = 350 is inside "c" but past the mask's edge at 300, so the point goes to what lies
    // behind.
    EXPECT_EQ(HitName({350, 1000}), "backdrop");
    Press({350, 1000});
    Release({350, 1000});
    EXPECT_THAT(clicks, IsEmpty());

    EXPECT_EQ(HitName({250, 1000}), "c");
    Press({250, 1000});
    Release({250, 1000});
    EXPECT_THAT(clicks, ElementsAre("c"));

    window.Owner().GetComponent<engine::ClipMask>()->SetEnabled(false);
    EXPECT_EQ(HitName({350, 1000}), "c") << "a disabled mask clips nothing";
}

TEST_F(UiSystemTest, APressEndsWithNoClickWhenTheButtonGoesAwayOrStopsBeingInteractable) {
    Press({300, 500});
    // The button is gone only while the release happens. Bringing it back afterwards must not
    // revive the old press, and the second half needs it active again.
    a->Owner().SetActive(false);
    Release({300, 500});
    a->Owner().SetActive(true);

    Press({300, 500});
    a->SetInteractable(false);
    Release({300, 500});
    // One check covers both presses, as nothing clears the log between them.
    EXPECT_THAT(clicks, IsEmpty());
}

TEST_F(UiSystemTest, AButtonThatIsNotInteractableStillTakesThePress) {
    engine::Button& cover = MakeButton("cover", {300, 500});  // a later sibling, over "a"
    // Not being interactable stops the click but not the hit, so the cover still shields "a" from
    // a press at the same point.
    cover.SetInteractable(false);
    Press({300, 500});
    Release({300, 500});
    EXPECT_THAT(clicks, IsEmpty()) << "neither the cover nor the button beneath it";
}

TEST_F(UiSystemTest, AToggleTurnsOverOnEachClickAndAnnouncesTheNewValue) {
    engine::UiImage& image = MakeImage("sound", canvas.Owner(), {540, 1200}, {200, 100});
    auto& toggle = image.Owner().AddComponent<engine::Toggle>();
    std::vector<bool> heard;
    toggle.Changed().Listen([&](bool on) { heard.push_back(on); });

    // The toggle starts off, so two taps give true and then false.
    QuickTap({540, 1200});
    QuickTap({540, 1200});
    EXPECT_THAT(heard, ElementsAre(true, false));
    EXPECT_FALSE(toggle.IsOn());

    toggle.SetOn(false);  // no change, no news
    // The quiet change is not heard, but it does take effect: the next SetOn(false) is a real
    // change from true and so adds a third entry.
    toggle.SetOnQuietly(true);
    EXPECT_THAT(heard, ElementsAre(true, false));
    toggle.SetOn(false);
    EXPECT_THAT(heard, ElementsAre(true, false, false));

    toggle.SetInteractable(false);
    QuickTap({540, 1200});
    EXPECT_FALSE(toggle.IsOn());
    // The count is checked as well as the value, because two flips would leave the value as it
    // was.
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(UiSystemTest, PointerOverUiOnlyWhileDownOverARaycastTarget) {
    engine::UiSystem& ui = engine::UiSystem::Current();
    MakeImage("art", canvas.Owner(), {540, 1500}, {200, 200}).SetRaycastTarget(false);
    // The backdrop fills the screen and would make every press count as over the UI.
    World().Destroy(*canvas.Owner().FindChild("backdrop"));
    Frames(1);

    Press({300, 500});
    EXPECT_TRUE(ui.IsPointerOverUi()) << "over button a";
    Release({300, 500});
    EXPECT_FALSE(ui.IsPointerOverUi()) << "no finger down, though the pointer was last over a";

    Press({540, 1500});
    EXPECT_FALSE(ui.IsPointerOverUi()) << "over an image that is no raycast target";
    Release({540, 1500});

    Press({540, 200});
    EXPECT_FALSE(ui.IsPointerOverUi()) << "over nothing";
    Release({540, 200});
    // This query takes a point of its own and answers without a finger down, unlike the pointer
    // query above.
    EXPECT_TRUE(ui.IsOverUi({800, 500}));
}

}  // namespace
