/*
 * Turns start-up and progression calls into JSON lines appended to the outbox, with Initialize
 * setting a flag that ReportProgression reads only to count early reports, not to hold them back.
 */
#include "engine/services/AnalyticsClient.h"

#include <cassert>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

constexpr const char* kService = "analytics";

bool IsProgressionStatus(int status) {
    return status == AnalyticsClient::kStatusStart || status == AnalyticsClient::kStatusComplete ||
           status == AnalyticsClient::kStatusFail;
}

}  // namespace

void AnalyticsClient::Initialize() {
    m_initialized = true;
    Outbox::Line line;
    line["service"] = kService;
    line["kind"] = "init";
    m_outbox.Append(line);
}

void AnalyticsClient::ReportProgression(int status, std::string_view level) {
    assert(IsProgressionStatus(status) && "progression status is 1 (start), 2 (complete) or 3 (fail)");
    // With asserts compiled out, a status such as 0 ends here, before it is counted or written.
    if (!IsProgressionStatus(status)) return;
    if (!m_initialized) ++m_reportsBeforeInitialize;

    Outbox::Line line;
    line["service"] = kService;
    line["kind"] = "progression";
    line["status"] = status;
    line["level"] = std::string(level);
    m_outbox.Append(line);
}

}  // namespace engine
