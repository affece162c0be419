/*
 * Sends app events to the runtime's social client and holds back those that come too early.
 * OnCreated starts the client's setup; until that succeeds, TrackEvent stores events in a static
 * queue, which InitCallback then sends in their original order. The flag and the queue are static,
 * so they outlast the component and are shared by its instances.
 */
#include "game/analytics/FaceBookEvent.h"

#include <cstdint>
#include <string>
#include <utility>

#include "engine/Runtime.h"
#include "engine/core/Log.h"

namespace {

engine::SocialClient& Social() {
    return engine::Runtime::Current().Social();
}

// The closing newline puts the details on a second log line: for level 7, the event name and then
// "7".
std::string TrackLine(std::string_view eventName) {
    return "<color=#00FF00>TRACK-FB-EVENT:</color> <color=#F020F0>" + std::string(eventName) + "</color>\n";
}

}  // namespace

void FaceBookEvent::OnCreated() {
    if (facebookInitCalled) return;
    if (Social().IsInitialized()) {
        Social().ActivateApp();
        return;
    }
    // The callback touches only the statics, so it stays safe if this component is gone by then.
    Social().Initialize(&FaceBookEvent::InitCallback);
}

void FaceBookEvent::InitCallback() {
    if (!Social().IsInitialized()) {
        engine::Log::Info("Failed to Initialize the Facebook SDK");
        return;
    }
    // Set only on success, so a component created after a failed setup tries again.
    facebookInitCalled = true;
    engine::Log::Info("Success to Initialize the Facebook SDK");
    Social().ActivateApp();
    // Taken out first: the items are sent through TrackEvent, which appends to the queue when the
    // service is not ready.
    std::vector<WaitSendItem> waiting = std::move(list);
    list.clear();
    for (const WaitSendItem& item : waiting)
        TrackEvent(item.Name, item.parameters);
}

// Does nothing before the client is ready; InitCallback activates the app itself once setup
// succeeds.
void FaceBookEvent::TrackAppActivateEvent() {
    if (Social().IsInitialized()) Social().ActivateApp();
}

void FaceBookEvent::TrackEvent(std::string_view eventName) {
    TrackEvent(eventName, Parameters{});
}

void FaceBookEvent::TrackEvent(std::string_view eventName, const Parameters& parameters) {
    // An owned copy, because a queued event outlives the caller's view. A queued event also logs
    // the next line twice, once now and once when it is resent.
    const std::string name(eventName);
    engine::Log::Info("准备发送FB:" + name);
    if (Social().IsInitialized()) {
        engine::Log::Info("正在发送FB:" + name);
        Social().LogAppEvent(name, parameters);
        engine::Log::Info("发送成功FB:" + name);
    } else {
        list.emplace_back(name, parameters);
    }
}

void FaceBookEvent::TrackLevelAchievedEvent(int level) {
    const std::string text = std::to_string(level);
    TrackEvent("fb_mobile_level_achieved", Parameters{{"fb_level", text}});
    engine::Log::Info(TrackLine("fb_mobile_level_achieved") + text);
}

void FaceBookEvent::TrackTutorialCompleteEvent(std::string_view tutorialId, std::string_view tutorialName) {
    const Parameters parameters{{"fb_success", std::int32_t{1}},
                                {"fb_content_id", std::string(tutorialId)},
                                {"fb_content_type", std::string(tutorialName)}};
    TrackEvent("fb_mobile_tutorial_completion", parameters);
    engine::Log::Info(TrackLine("fb_mobile_tutorial_completion") + std::string(tutorialId) + "; " +
                      std::string(tutorialName));
}

void FaceBookEvent::TrackPurchaseEvent(float revenue, std::string_view currency, std::string_view skuId,
                                       std::string_view skuName) {
    // Goes straight to the client, past TrackEvent's readiness check and queue.
    Social().LogPurchase(
        revenue, currency,
        Parameters{{"fb_content_id", std::string(skuId)}, {"fb_content_type", std::string(skuName)}});
}

void FaceBookEvent::ResetStatics() {
    facebookInitCalled = false;
    // Events still waiting are dropped, not sent, so they cannot reach the next run.
    list.clear();
}
