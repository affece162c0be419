/*
 * Follows tracked events from the static tracking calls to the outbox, where the social service's
 * lines are read back in order. Until the service is up, app events wait in a static queue; a
 * placed component initialises the service as frames run, reports the activation and then sends
 * the queue. Purchases skip the queue, and activations tracked too early are dropped. Since the
 * queue and flags are static, they outlast the component that started the work.
 */
#include "game/analytics/FaceBookEvent.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "support/RuntimeTest.h"

namespace {

class FaceBookEventTest : public test::RuntimeTest {
protected:
    // The social lines of the outbox, each as its kind (and event name for app events).
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& line : Rt().GetOutbox().Lines()) {
            // Other services write to the same outbox, and a line without the key reads as empty
            // and is skipped too.
            if (line.value("service", "") != "social") continue;
            std::string kind = line.value("kind", "");
            if (kind == "app_event") kind += " " + line.value("name", "");
            if (kind == "init") kind += line.value("success", false) ? " ok" : " failed";
            out.push_back(kind);
        }
        return out;
    }
    // Returns a copy of the newest line of whatever service. The outbox must not be empty, as
    // back() on an empty container is undefined.
    engine::Outbox::Line LastLine() { return Rt().GetOutbox().Lines().back(); }

    // Placing the component sends nothing yet; tests run a frame for the set-up to reach the
    // outbox.
    FaceBookEvent& Place() { return Make("FaceBookEvent").AddComponent<FaceBookEvent>(); }
};

using Lines = std::vector<std::string>;

TEST_F(FaceBookEventTest, EventsTrackedBeforeTheServiceIsReadyGoOutInOrderAfterActivation) {
    Place();
    FaceBookEvent::TrackEvent("first");
    FaceBookEvent::TrackLevelAchievedEvent(3);
    // No frame has run since the component was placed, so both events are still queued and the
    // outbox has no social line.
    EXPECT_EQ(FaceBookEvent::list.size(), 2u);
    EXPECT_EQ(FaceBookEvent::list[0].Name, "first");
    EXPECT_TRUE(Sent().empty());

    // One frame covers initialisation, activation and the flush. The activation has to come before
    // the queued events.
    Frames(1);

    EXPECT_EQ(Sent(),
              (Lines{"init ok", "activate_app", "app_event first", "app_event fb_mobile_level_achieved"}));
    EXPECT_TRUE(FaceBookEvent::list.empty());
    EXPECT_TRUE(FaceBookEvent::IsFinish());
    // The level goes in as the number 3 and comes out as text.
    EXPECT_EQ(LastLine()["parameters"], (nlohmann::ordered_json{{"fb_level", "3"}}));

    FaceBookEvent::TrackEvent("later");
    EXPECT_EQ(Sent().back(), "app_event later");
    EXPECT_TRUE(FaceBookEvent::list.empty());
}

TEST_F(FaceBookEventTest, FailedInitialisationKeepsTheQueueForTheNextAttempt) {
    // Set before the component is placed, so that its first attempt is the one that fails.
    Rt().Social().SetInitOutcome(false);
    Place();
    FaceBookEvent::TrackEvent("waiting");
    engine::LogRecorder log;
    Frames(2);
    EXPECT_TRUE(log.Contains("Failed to Initialize the Facebook SDK"));
    EXPECT_FALSE(FaceBookEvent::IsFinish());
    EXPECT_EQ(FaceBookEvent::list.size(), 1u);
    EXPECT_EQ(Sent(), Lines{"init failed"});

    // Nothing retries until another component is set up.
    Rt().Social().SetInitOutcome(true);
    // Allowing success does not start an attempt by itself; these frames show that the old
    // component stays idle.
    Frames(2);
    EXPECT_EQ(Sent(), Lines{"init failed"});
    // The queue is static, so the new component finds and sends the event tracked under the first
    // one.
    Place();
    Frames(1);
    EXPECT_TRUE(log.Contains("Success to Initialize the Facebook SDK"));
    EXPECT_TRUE(FaceBookEvent::IsFinish());
    EXPECT_EQ(Sent(), (Lines{"init failed", "init ok", "activate_app", "app_event waiting"}));
    EXPECT_TRUE(FaceBookEvent::list.empty());
}

TEST_F(FaceBookEventTest, SetUpSkipsWhenReadyAndOnlyActivatesWhenTheServiceIsAlreadyUp) {
    // Brings the service up directly, past the component, so there is an init line but no
    // activation yet.
    Rt().Social().Initialize({});
    Frames(1);
    ASSERT_TRUE(Rt().Social().IsInitialized());

    Place();
    Frames(2);
    EXPECT_EQ(Sent(), (Lines{"init ok", "activate_app"}));
    // The finish flag belongs to the component's own initialisation, which was not needed here, so
    // it stays false although the service is up.
    EXPECT_FALSE(FaceBookEvent::IsFinish());
    // The service's own state decides, so events go out at once all the same.
    FaceBookEvent::TrackEvent("now");
    EXPECT_EQ(Sent().back(), "app_event now");

    // With this flag set, a new component does nothing at all: the three lines are the init, the
    // one activation and "now".
    FaceBookEvent::facebookInitCalled = true;
    Place();
    Frames(2);
    EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(FaceBookEventTest, ParametersKeepTheirKindsAndOrder) {
    Rt().Social().Initialize({});
    Frames(1);

    FaceBookEvent::TrackLevelAchievedEvent(7);
    EXPECT_EQ(LastLine()["name"], "fb_mobile_level_achieved");
    // Comparing the dumped text pins down kinds as well as values: "7" in quotes is a string,
    // where a number would have none.
    EXPECT_EQ(LastLine()["parameters"].dump(), R"({"fb_level":"7"})");

    FaceBookEvent::TrackTutorialCompleteEvent("t1", "intro");
    EXPECT_EQ(LastLine()["name"], "fb_mobile_tutorial_completion");
    EXPECT_EQ(LastLine()["parameters"].dump(),
              R"({"fb_success":1,"fb_content_id":"t1","fb_content_type":"intro"})");

    // "b" is given before "a" and has to stay there, so parameters must not pass through a
    // container that sorts its keys.
    FaceBookEvent::TrackEvent("custom", {{"b", std::int32_t{2}}, {"a", std::string("x")}});
    EXPECT_EQ(LastLine()["parameters"].dump(), R"({"b":2,"a":"x"})");
    FaceBookEvent::TrackEvent("bare");
    // No parameters still means an empty object, not null.
    EXPECT_EQ(LastLine()["parameters"].dump(), "{}");
}

TEST_F(FaceBookEventTest, PurchasesGoOutAtOnceAndActivationsAreNotQueued) {
    Place();
    // Leaves no trace: it is absent from the outbox and from the queue, and the final list has no
    // extra activation for it.
    FaceBookEvent::TrackAppActivateEvent();
    FaceBookEvent::TrackPurchaseEvent(4.99f, "USD", "sku1", "Gems");
    EXPECT_EQ(Sent(), Lines{"purchase"});
    // 4.99f merely widened to double is not equal to 4.99, so this requires the amount to be
    // recorded as the decimal value.
    EXPECT_EQ(LastLine()["amount"], 4.99);
    EXPECT_EQ(LastLine()["currency"], "USD");
    EXPECT_EQ(LastLine()["parameters"].dump(), R"({"fb_content_id":"sku1","fb_content_type":"Gems"})");
    EXPECT_TRUE(FaceBookEvent::list.empty());

    Frames(1);
    FaceBookEvent::TrackAppActivateEvent();
    // Of the two activations, one is from the component's set-up and the other from the call just
    // above, now that the service is up.
    EXPECT_EQ(Sent(), (Lines{"purchase", "init ok", "activate_app", "activate_app"}));
}

TEST_F(FaceBookEventTest, LogLinesTraceEveryTrackedEvent) {
    engine::LogRecorder log;
    // The service is down, so this event logs its preparation and its trace but no sending lines.
    // No component is placed to flush the queue, so those lines don't follow later either.
    FaceBookEvent::TrackLevelAchievedEvent(7);
    Rt().Social().Initialize({});
    Frames(1);
    FaceBookEvent::TrackTutorialCompleteEvent("t1", "intro");

    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.level, engine::LogLevel::Info);
        lines.push_back(line.text);
    }
    // The whole log is compared, so one extra or missing line fails. The sent event has two more
    // lines than the queued one, between its preparation and its trace.
    EXPECT_EQ(lines,
              (Lines{
                  "准备发送FB:fb_mobile_level_achieved",
                  "<color=#00FF00>TRACK-FB-EVENT:</color> <color=#F020F0>fb_mobile_level_achieved</color>\n7",
                  "准备发送FB:fb_mobile_tutorial_completion",
                  "正在发送FB:fb_mobile_tutorial_completion",
                  "发送成功FB:fb_mobile_tutorial_completion",
                  "<color=#00FF00>TRACK-FB-EVENT:</color> "
                  "<color=#F020F0>fb_mobile_tutorial_completion</color>\nt1; intro",
              }));
}

TEST_F(FaceBookEventTest, CompletionArrivesSafelyAfterTheComponentIsGone) {
    engine::GameObject& object = Make("FaceBookEvent");
    object.AddComponent<FaceBookEvent>();
    FaceBookEvent::TrackEvent("queued");
    // The object is destroyed before a frame has run, yet initialisation, activation and the
    // queued event must all complete without it.
    World().Destroy(object);
    Frames(2);
    EXPECT_TRUE(FaceBookEvent::IsFinish());
    EXPECT_EQ(Sent(), (Lines{"init ok", "activate_app", "app_event queued"}));
}

}  // namespace
