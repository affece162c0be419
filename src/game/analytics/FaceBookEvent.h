// App events for the social network's service. The service initialises asynchronously; events
// tracked before it is ready wait in a queue and go out, oldest first, right after a successful
// initialisation (and the activation report that comes with it). Purchases and activations are
// never queued. The queue lives in memory only: events still waiting at exit are lost.
//
// The component is placed in a scene by content; its creation starts the service.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/services/SocialClient.h"

/// An event waiting for the service.
struct WaitSendItem {
    WaitSendItem() = default;
    WaitSendItem(std::string name, engine::SocialClient::Parameters params)
        : Name(std::move(name)), parameters(std::move(params)) {}

    std::string Name;
    /// Passed to the service unchanged: text or integer values, in the order given.
    engine::SocialClient::Parameters parameters;
};

class FaceBookEvent : public engine::Component {
public:
    using Parameters = engine::SocialClient::Parameters;

    /// The service's completion callback: on success marks the service ready, reports activation
    /// and sends the queue; on failure keeps the queue and waits for another component's attempt.
    static void InitCallback();
    /// True once an initialisation started here has succeeded.
    static bool IsFinish() { return facebookInitCalled; }

    /// Reports app activation when the service is initialised; nothing otherwise.
    static void TrackAppActivateEvent();
    /// Sends the event now when the service is initialised, else queues it.
    static void TrackEvent(std::string_view eventName);
    static void TrackEvent(std::string_view eventName, const Parameters& parameters);
    /// "fb_mobile_level_achieved" with "fb_level" = the level as decimal text.
    static void TrackLevelAchievedEvent(int level);
    /// "fb_mobile_tutorial_completion" with "fb_success" = 1 (an integer), "fb_content_id" and
    /// "fb_content_type".
    static void TrackTutorialCompleteEvent(std::string_view tutorialId, std::string_view tutorialName);
    /// Logs a purchase straight away (revenue in the currency given); never queued, even when the
    /// service is not ready.
    static void TrackPurchaseEvent(float revenue, std::string_view currency, std::string_view skuId,
                                   std::string_view skuName);

    static void ResetStatics();

    /// Set once the service reported a successful initialisation.
    static inline bool facebookInitCalled = false;
    /// Events waiting for the service, oldest first.
    static inline std::vector<WaitSendItem> list;

protected:
    /// Starts the service unless it is ready; when something else already initialised it, only
    /// reports activation.
    void OnCreated() override;
};
