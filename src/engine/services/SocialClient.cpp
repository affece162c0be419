/*
 * Turns client calls into JSON objects and appends them to the outbox. Each line begins with the
 * same service and kind keys from one helper, and the call's own keys follow. Initialisation has
 * two halves: Initialize only records the request, and Poll settles it, so callers depend on Poll
 * being run.
 */
#include "engine/services/SocialClient.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

constexpr const char* kService = "social";

Outbox::Line Header(const char* kind) {
    Outbox::Line line;
    line["service"] = kService;
    line["kind"] = kind;
    return line;
}

Outbox::Line ToJson(const SocialClient::Parameters& parameters) {
    // Starting from an object rather than a null value makes an empty parameter list come out as
    // {}.
    Outbox::Line object = Outbox::Line::object();
    for (const auto& [name, value] : parameters) {
        // Assigning by key keeps the first place of a repeated name: a=1, b=2, a=3 gives a=3, b=2.
        std::visit([&object, &name = name](const auto& v) { object[name] = v; }, value);
    }
    return object;
}

// Widening 4.99f straight to double gives 4.989999771118164; going through the float's
// shortest decimal keeps the amount the caller meant.
Outbox::Line AmountToJson(float amount) {
    if (!std::isfinite(amount)) return nullptr;
    char text[32];
    const auto printed = std::to_chars(text, text + sizeof text, amount);
    // The widened value stands if the conversion to text fails.
    double value = static_cast<double>(amount);
    if (printed.ec == std::errc()) std::from_chars(text, printed.ptr, value);
    return value;
}

}  // namespace

void SocialClient::Initialize(std::function<void()> onComplete) {
    m_initPending = true;
    // An empty function is not stored, because calling it in Poll would throw.
    if (onComplete) m_waitingCallbacks.push_back(std::move(onComplete));
}

void SocialClient::Poll() {
    if (!m_initPending) return;
    // Taken out before any callback runs, so an Initialize from a callback waits for the
    // next Poll instead of completing in this one.
    m_initPending = false;
    std::vector<std::function<void()>> callbacks = std::move(m_waitingCallbacks);
    m_waitingCallbacks.clear();

    // The flag and the line come before the callbacks, so a callback sees the new state and the
    // events it logs follow the "init" line.
    if (m_initSucceeds) m_initialized = true;
    Outbox::Line line = Header("init");
    line["success"] = m_initSucceeds;
    m_outbox.Append(line);

    // Callbacks run after a failed attempt too, and get no argument telling the outcome.
    for (const std::function<void()>& callback : callbacks)
        callback();
}

void SocialClient::ActivateApp() {
    m_outbox.Append(Header("activate_app"));
}

void SocialClient::LogAppEvent(std::string_view name, const Parameters& parameters) {
    Outbox::Line line = Header("app_event");
    line["name"] = std::string(name);
    line["parameters"] = ToJson(parameters);
    m_outbox.Append(line);
}

void SocialClient::LogPurchase(float amount, std::string_view currency, const Parameters& parameters) {
    Outbox::Line line = Header("purchase");
    line["amount"] = AmountToJson(amount);
    line["currency"] = std::string(currency);
    line["parameters"] = ToJson(parameters);
    m_outbox.Append(line);
}

}  // namespace engine
