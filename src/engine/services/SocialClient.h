#pragma once

#include "engine/services/Outbox.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

/// Local stand-in for a social network's app-events service: it writes every call to the
/// outbox as {"service":"social",...} lines and sends nothing anywhere.
///
/// Initialisation completes asynchronously, as the real kind does: never inside Initialize,
/// always in a later Poll, on the main thread. The event writes happen whether or not the client
/// is initialised: the caller decides when an event may go out.
class SocialClient {
public:
    /// A parameter value: a text stays a JSON string ("7" is not 7), an integer a JSON number.
    using ParameterValue = std::variant<std::string, std::int32_t>;
    /// Event parameters in the order they are written. A repeated name keeps its first place
    /// and takes the last value, as assigning into a dictionary would.
    using Parameters = std::vector<std::pair<std::string, ParameterValue>>;

    /// `outbox` must outlive the client.
    explicit SocialClient(Outbox& outbox) : m_outbox(outbox) {}

    bool IsInitialized() const { return m_initialized; }

    /// Starts initialisation; the next Poll completes it and then calls `onComplete` (which may
    /// be empty). Calls made while one is pending join it: one completion, every callback in
    /// call order. A callback that calls Initialize starts a new attempt for a later Poll.
    void Initialize(std::function<void()> onComplete);

    /// Chooses whether completions from now on succeed (the default) or fail. A failed attempt
    /// leaves IsInitialized as it was.
    void SetInitOutcome(bool succeed) { m_initSucceeds = succeed; }

    /// Called by the runtime once a frame: completes a pending initialisation, writes its
    /// "init" line, then runs the waiting callbacks.
    void Poll();

    /// Writes an "activate_app" line.
    void ActivateApp();

    /// Writes an "app_event" line with `name` and `parameters`.
    void LogAppEvent(std::string_view name, const Parameters& parameters);

    /// Writes a "purchase" line. `amount` is written with the shortest decimal that reads back
    /// as the same float (4.99f as 4.99); a non-finite amount is written as null.
    void LogPurchase(float amount, std::string_view currency, const Parameters& parameters);

private:
    Outbox& m_outbox;
    bool m_initialized = false;
    bool m_initSucceeds = true;
    bool m_initPending = false;
    std::vector<std::function<void()>> m_waitingCallbacks;
};

}  // namespace engine
