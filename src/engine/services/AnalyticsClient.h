#pragma once

#include "engine/services/Outbox.h"

#include <string_view>

namespace engine {

/// Local stand-in for a game-analytics service: it writes every report to the outbox as
/// {"service":"analytics",...} lines and sends nothing anywhere.
class AnalyticsClient {
public:
    static constexpr int kStatusStart = 1;
    static constexpr int kStatusComplete = 2;
    static constexpr int kStatusFail = 3;

    /// `outbox` must outlive the client.
    explicit AnalyticsClient(Outbox& outbox) : m_outbox(outbox) {}

    /// Writes an "init" line; calling it again writes another.
    void Initialize();
    bool IsInitialized() const { return m_initialized; }

    /// Writes a "progression" line. `status` is kStatusStart, kStatusComplete or kStatusFail;
    /// any other value is a caller's error (asserted; dropped when asserts are off).
    void ReportProgression(int status, std::string_view level);

    /// Progression reports made before the first Initialize. They are written all the same;
    /// the count lets tests see a start-up order that a real service might punish.
    int ReportsBeforeInitialize() const { return m_reportsBeforeInitialize; }

private:
    Outbox& m_outbox;
    bool m_initialized = false;
    int m_reportsBeforeInitialize = 0;
};

}  // namespace engine
