// The game's log: information, warning and error lines with one switch that the game turns off at
// start-up. A forced mode (--log) keeps it on for debugging whatever the game says.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    /// Where lines go; the default writes to stderr. Tests install a recorder.
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    /// The game's switch. While off, every line is dropped (unless forced on).
    static void SetEnabled(bool enabled) { s_enabled = enabled; }
    static bool Enabled() { return s_enabled || s_forced; }
    /// Keeps the log on whatever SetEnabled says.
    static void SetForcedOn(bool forced) { s_forced = forced; }
    static void SetSink(Sink sink);
    static void ResetStatics();

private:
    static inline bool s_enabled = true;
    static inline bool s_forced = false;
};

/// Records log lines for tests; installs itself as the sink for its lifetime.
class LogRecorder {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    const std::vector<Line>& Lines() const { return m_lines; }
    bool Contains(std::string_view text) const;

private:
    std::vector<Line> m_lines;
};

}  // namespace engine
