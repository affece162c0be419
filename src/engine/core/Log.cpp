/*
 * Sends log lines to one replaceable sink and failed assertions to one replaceable handler, both
 * writing to stderr by default. Log::Write checks the switch before it reaches the sink, and
 * LogRecorder takes the sink's place while it lives.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Assert.h"

namespace engine {
namespace {

void DefaultSink(LogLevel level, std::string_view text) {
    const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
}

// Built on first use, so code that logs during static initialization still finds a sink.
Log::Sink& CurrentSink() {
    static Log::Sink sink = DefaultSink;
    return sink;
}

void DefaultAssert(std::string_view expression, std::string_view message, const SourceLocation& where) {
    std::fprintf(stderr, "%s:%u: assertion failed: %.*s (%.*s)\n", where.file_name(),
                 static_cast<unsigned>(where.line()), static_cast<int>(expression.size()), expression.data(),
                 static_cast<int>(message.size()), message.data());
    std::abort();
}

AssertHandler g_assertHandler = DefaultAssert;

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    AssertHandler previous = g_assertHandler;
    // Null brings back the default, so AssertFailed can call the handler unchecked.
    g_assertHandler = handler ? handler : DefaultAssert;
    return previous;
}

void AssertFailed(std::string_view expression, std::string_view message, const SourceLocation& where) {
    g_assertHandler(expression, message, where);
    std::abort();  // a handler that returns still must not let the broken state go on
}

void Log::Write(LogLevel level, std::string_view text) {
    if (!Enabled()) return;
    CurrentSink()(level, text);
}

void Log::SetSink(Sink sink) {
    // Calling an empty std::function would throw, so an empty sink becomes the default one.
    CurrentSink() = sink ? std::move(sink) : Sink(DefaultSink);
}

void Log::ResetStatics() {
    s_enabled = true;
    s_forced = false;
}

LogRecorder::LogRecorder() {
    // The sink holds this recorder's address, and copies each text because the view may not
    // outlive the call.
    Log::SetSink([this](LogLevel level, std::string_view text) {
        m_lines.push_back({level, std::string(text)});
    });
}

LogRecorder::~LogRecorder() {
    Log::SetSink(nullptr);
}

bool LogRecorder::Contains(std::string_view text) const {
    for (const Line& line : m_lines) {
        if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace engine
