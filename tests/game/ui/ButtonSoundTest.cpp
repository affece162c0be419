// The click sounds of interface buttons, toggles and close buttons.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/sound/Common.h"
#include "game/sound/SoundFixture.h"
#include "game/sound/Voice.h"
#include "game/ui/ButtonSound.h"
#include "game/ui/ButtonSoundEffect.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The default centre for MakeWidget() and the default point for Tap(), so a widget made and a tap
// fed without arguments meet.
constexpr glm::vec2 kSpot{540, 960};

/// The sound player and table on silent files, a canvas and a pointer fed frame by frame.
class ButtonSoundTest : public test::SoundFixture {
protected:
    // The feed writes into the runtime's own input, so a tap takes the same path as a real one:
    // input first, then the interface pass, then the widget's listeners.
    ButtonSoundTest() : m_feed(Rt().GetInput()) {
        // Before the first canvas, so the feed runs ahead of the interface pass like real input.
        World().AddSystem(engine::Phase::Input, m_feed);
        m_canvas = &Make("Canvas").AddComponent<engine::Canvas>();
        m_canvas->Refresh();
    }
    // The feed is a member, so it dies before the base fixture does. Removing it here keeps the
    // world from holding a system that is gone.
    ~ButtonSoundTest() override { World().RemoveSystem(m_feed); }

    /// A 300 x 150 image, centred on center measured from the parent's bottom-left corner (under the
    /// canvas: a screen pixel), to carry a widget.
    engine::GameObject& MakeWidget(const std::string& name, glm::vec2 center = kSpot,
                                   engine::GameObject* parent = nullptr) {
        // Without a parent the widget hangs directly under the canvas, which is what lets tap
        // coordinates be used as its centre.
        engine::GameObject& o = Make(name, parent ? parent : &m_canvas->Owner());
        auto& rect = o.AddComponent<engine::UiRect>();
        // With both anchors on the parent's corner, the size does not depend on the parent, and
        // with the middle as pivot the anchored position is the centre. At kSpot the widget covers
        // 390 to 690 across and 885 to 1035 up.
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetSize({300, 150});
        rect.SetAnchoredPosition(center);
        // The image gives the pointer something to hit over the whole rectangle.
        o.AddComponent<engine::UiImage>();
        return o;
    }
    // Setting the kind after the component is added is early enough, because the listener is wired
    // in the first frame. A test must therefore run a frame between this call and a tap.
    ButtonSound& AddSound(engine::GameObject& o, ButtonSound::ButtonType type) {
        auto& sound = o.AddComponent<ButtonSound>();
        sound.buttontype = type;
        return sound;
    }

    /// Down and up within one frame, through the interface pass.
    void Tap(glm::vec2 p = kSpot) {
        m_feed.Down(p);
        m_feed.Up(p);
        // Both events wait in the feed until this frame, which runs the feed and then the
        // interface pass.
        Frames(1);
    }

    /// Keys of the sounds started since the trace held `from` sound events; every one must have
    /// really played (an id, not -1).
    std::vector<std::string> Played(std::size_t from = 0) {
        std::vector<std::string> keys;
        // The trace covers the whole test, so `from` skips what earlier steps played: with two
        // events before a tap, Played(2) holds just what the tap added.
        std::vector<nlohmann::ordered_json> events = Events("sound");
        for (std::size_t i = from; i < events.size(); ++i) {
            // An expectation rather than an assertion, as gtest assertions cannot be used in a
            // function that returns a value. The key is still collected, so the caller's
            // comparison shows the full list.
            EXPECT_NE(events[i]["id"], -1) << events[i].dump();
            keys.push_back(events[i]["key"]);
        }
        return keys;
    }
    // Counts requests that failed to play as well, since those are events too, with the id -1.
    // Taken before a step, it is the `from` for Played().
    std::size_t SoundCount() { return Events("sound").size(); }

    // Set in the constructor and owned by its game object; this is a plain pointer for use as the
    // default parent.
    engine::Canvas* m_canvas = nullptr;

private:
    test::PointerFeed m_feed;
};

// Runs four kinds of widget through both positions of the switch. The eight rounds share one spot,
// one trace and the same sound keys, so each round has to clean up before the next.
TEST_F(ButtonSoundTest, EachKindSoundsItsKeyOnATapAndIsSilentWithTheSoundSwitchOff) {
    struct Case {
        const char* name;
        // Adds the clickable part and the sound part to a bare widget. It wires nothing itself;
        // the frame after it does.
        std::function<void(engine::GameObject&)> setUp;
        const char* key;
    } cases[] = {
        {"ButtonSound Button",
         [this](engine::GameObject& o) {
             o.AddComponent<engine::Button>();
             AddSound(o, ButtonSound::ButtonType::Button);
         },
         "Common:button"},
        {"ButtonSound Close",
         [this](engine::GameObject& o) {
             o.AddComponent<engine::Button>();
             AddSound(o, ButtonSound::ButtonType::Close);
         },
         "Common:close"},
        {"ButtonSound Toggle",
         [this](engine::GameObject& o) {
             // A new toggle starts off, so the single tap turns it on, which is the direction that
             // sounds.
             o.AddComponent<engine::Toggle>();
             AddSound(o, ButtonSound::ButtonType::Toggle);
         },
         "Common:button"},
        {"ButtonSoundEffect",
         [](engine::GameObject& o) {
             o.AddComponent<engine::Button>();
             o.AddComponent<ButtonSoundEffect>();
         },
         "Common:button"},
    };
    for (bool voiceOn : {true, false}) {
        // Set before the widget exists, so the switch position holds for the wiring as well as for
        // the tap.
        Voice::SetVoice(voiceOn);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (voiceOn ? ", switch on" : ", switch off"));
            engine::GameObject& widget = MakeWidget(c.name);
            c.setUp(widget);
            Frames(1);  // the first frame wires the listener

            // Counted after the wiring frame, so whatever is added can come only from the tap. In
            // the third round, for example, two sounds are already in the trace and Played(2)
            // returns the third.
            std::size_t before = SoundCount();
            Tap();
            if (voiceOn) {
                EXPECT_THAT(Played(before), ElementsAre(c.key));
                EXPECT_TRUE(Common::IsPlaySoundEffect(c.key));
            } else {
                EXPECT_EQ(SoundCount(), before) << "nothing is even asked of the sound commands";
            }
            // Three of the four cases share the key Common:button. A sound still running from an
            // earlier round would make the IsPlaySoundEffect check pass without a new one.
            Common::StopSoundEffect(c.key);
            World().Destroy(widget);
            // Destruction is carried out in a frame. Without this one, the old widget would still
            // lie under the next one at the same spot.
            Frames(1);
        }
    }
}

// Played() is read without a start here, so an unchanged list after the second tap shows that the
// tap added nothing.
TEST_F(ButtonSoundTest, AToggleSoundsWhenItTurnsOnAndStaysSilentWhenItTurnsOff) {
    engine::GameObject& widget = MakeWidget("music");
    auto& toggle = widget.AddComponent<engine::Toggle>();
    AddSound(widget, ButtonSound::ButtonType::Toggle);
    Frames(1);

    Tap();
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_THAT(Played(), ElementsAre("Common:button"));
    Tap();
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_THAT(Played(), ElementsAre("Common:button")) << "turning off plays nothing";
    // The toggle is off at this point, so this is a real change. No frame follows before the
    // check: the sound starts within the call itself.
    toggle.SetOn(true);  // code that sets the value is heard like a tap
    EXPECT_THAT(Played(), ElementsAre("Common:button", "Common:button"));
}

TEST_F(ButtonSoundTest, TheSoundIsOneMoreListenerAndSurvivesAHandlerThatClosesTheView) {
    // A view like the result screen: its replay handler was wired first and closes the whole view.
    engine::GameObject& view = MakeWidget("GameResult");
    // The position counts from the view's corner, and 150, 75 is the middle of a 300 x 150 view,
    // so the button lies exactly over it.
    engine::GameObject& replay = MakeWidget("replay", {150, 75}, &view);  // covers the view
    auto& button = replay.AddComponent<engine::Button>();
    int replays = 0;
    std::size_t soundsSeenByLateListener = 0;
    button.Clicked().Listen(
        [&] {
            ++replays;
            // This marks the view and the button below it while the click is still being handed
            // round. The listeners after this one must still be reached.
            World().Destroy(view);
        },
        &view);
    AddSound(replay, ButtonSound::ButtonType::Button);
    // This frame puts the sound's listener second. A late listener added before it would run ahead
    // of the sound and count 0 instead of 1.
    Frames(1);
    button.Clicked().Listen([&] { soundsSeenByLateListener = SoundCount(); });
    EXPECT_EQ(button.Clicked().ListenerCount(), 3);

    Tap();
    EXPECT_EQ(replays, 1);
    EXPECT_THAT(Played(), ElementsAre("Common:button")) << "closing is deferred; the click still sounds";
    EXPECT_EQ(soundsSeenByLateListener, 1u) << "listeners run in the order they were added";
    // The frame inside Tap() has ended by now, so the deferred closing is done.
    EXPECT_EQ(World().FindActive("GameResult"), nullptr);
}

// Covers the numbers a template may hold: a missing buttontype gives Button, 1 gives Toggle and 2
// gives Close. For muscitype, 0 is Normal and 1 is a group that stays silent.
TEST_F(ButtonSoundTest, TemplatesSetTheKindAndTheGroup) {
    m_assets.Write("UI/Buttons.json", R"({ "name": "Buttons", "children": [
        { "name": "start", "components": [ { "type": "Button" }, { "type": "ButtonSound" } ] },
        { "name": "close", "components": [ { "type": "Button" },
                                           { "type": "ButtonSound", "buttontype": 2, "muscitype": 0 } ] },
        { "name": "sound", "components": [ { "type": "Toggle" }, { "type": "ButtonSound", "buttontype": 1 } ] },
        { "name": "next", "components": [ { "type": "Button" }, { "type": "ButtonSoundEffect", "effecttype": 0 } ] },
        { "name": "muted", "components": [ { "type": "Button" }, { "type": "ButtonSound", "muscitype": 1 } ] }
    ] })");
    engine::GameObject* root =
        engine::Instantiate("UI/Buttons", engine::Placement::Under(&m_canvas->Owner()));
    ASSERT_NE(root, nullptr) << ::testing::PrintToString(m_contentErrors);
    // Checked apart from the root, since an object can be built while some of its fields are still
    // reported as errors.
    EXPECT_THAT(m_contentErrors, IsEmpty());
    auto child = [&](const char* name) -> engine::GameObject& { return *root->FindChild(name); };
    EXPECT_EQ(child("start").GetComponent<ButtonSound>()->buttontype, ButtonSound::ButtonType::Button);
    EXPECT_EQ(child("close").GetComponent<ButtonSound>()->buttontype, ButtonSound::ButtonType::Close);
    EXPECT_EQ(child("sound").GetComponent<ButtonSound>()->buttontype, ButtonSound::ButtonType::Toggle);
    // The listeners are wired here, so the direct Click() and SetOn() calls below have something
    // to reach.
    Frames(1);

    // Five actions give four sounds: start, close and next play button, close and button, muted
    // adds nothing, and the toggle adds the last button.
    for (const char* name : {"start", "close", "next", "muted"})
        child(name).GetComponent<engine::Button>()->Click();
    child("sound").GetComponent<engine::Toggle>()->SetOn(true);
    EXPECT_THAT(Played(), ElementsAre("Common:button", "Common:close", "Common:button", "Common:button"))
        << "a group other than Normal plays nothing";
}

// The object has no button and no frame is run, so these are direct calls without any listener.
// The group and the switch are looked at on every call, as both change between calls on one
// component.
TEST_F(ButtonSoundTest, PlayMusicAndPlayCloseSFXFollowTheSwitchAndTheGroup) {
    auto& sound = AddSound(Make("code"), ButtonSound::ButtonType::Button);
    sound.PlayMusic();
    sound.PlayCloseSFX();
    EXPECT_THAT(Played(), ElementsAre("Common:button", "Common:close"));

    sound.muscitype = static_cast<ButtonSound::MusciType>(1);
    sound.PlayMusic();
    sound.PlayCloseSFX();
    // Back to Normal, so that the silence of the next two calls can come only from the switch.
    sound.muscitype = ButtonSound::MusciType::Normal;
    Voice::SetVoice(false);
    sound.PlayMusic();
    sound.PlayCloseSFX();
    EXPECT_EQ(SoundCount(), 2u);
}

TEST_F(ButtonSoundTest, AMismatchedWidgetIsWarnedAboutAndStaysSilent) {
    // Has to exist before the frame below, in which the components look for their widgets and log
    // what is missing.
    engine::LogRecorder log;
    // Covers 50 to 350 across, clear of the other widget, which starts at 390, so each tap at the
    // end meets one widget.
    engine::GameObject& bare = MakeWidget("bare", {200, 300});
    AddSound(bare, ButtonSound::ButtonType::Button);
    bare.AddComponent<ButtonSoundEffect>();
    engine::GameObject& buttonOnly = MakeWidget("buttonOnly", {540, 960});
    auto& button = buttonOnly.AddComponent<engine::Button>();
    AddSound(buttonOnly, ButtonSound::ButtonType::Toggle);
    // A second sound component on the same object, with a number outside the known kinds. It
    // reports for itself, so this object gives two warnings.
    AddSound(buttonOnly, static_cast<ButtonSound::ButtonType>(7));
    Frames(1);

    EXPECT_TRUE(log.Contains("ButtonSound on bare: no Button"));
    EXPECT_TRUE(log.Contains("ButtonSoundEffect on bare: no Button"));
    EXPECT_TRUE(log.Contains("ButtonSound on buttonOnly: no Toggle"));
    EXPECT_TRUE(log.Contains("ButtonSound on buttonOnly: unknown buttontype 7"));
    // The button is there, but neither component asked for one: a wrong kind does not fall back to
    // the button that happens to exist.
    EXPECT_EQ(button.Clicked().ListenerCount(), 0);
    Tap({200, 300});
    Tap({540, 960});
    EXPECT_EQ(SoundCount(), 0u);
}

TEST_F(ButtonSoundTest, RemovingTheSoundLeavesTheButtonWorkingAndSilent) {
    engine::GameObject& widget = MakeWidget("start");
    auto& button = widget.AddComponent<engine::Button>();
    int starts = 0;
    button.Clicked().Listen([&] { ++starts; });
    auto& sound = AddSound(widget, ButtonSound::ButtonType::Button);
    auto& effect = widget.AddComponent<ButtonSoundEffect>();
    Frames(1);
    // The test's own handler, ButtonSound and ButtonSoundEffect, which wire themselves
    // independently on one button.
    EXPECT_EQ(button.Clicked().ListenerCount(), 3);

    // Removes just the components, not the object. Their listeners have to go as well, or the next
    // click would call into destroyed components.
    World().Destroy(sound);
    World().Destroy(effect);
    Frames(1);
    EXPECT_EQ(button.Clicked().ListenerCount(), 1) << "each took its listener with it";
    Tap();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(SoundCount(), 0u);
}

}  // namespace
