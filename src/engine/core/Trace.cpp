/*
 * Turns events into JSON lines that go to an open file, to memory or to both, and counts them by
 * name either way. A line carries the frame last given to SetFrame, so that call has to come
 * before the frame's first event. Event ignores the result of its writes; CloseFile is where a
 * failure comes out.
 */
#include "engine/core/Trace.h"

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

namespace engine {

Trace::Trace() = default;

Trace::~Trace() {
    if (m_file) std::fclose(m_file);
}

bool Trace::OpenFile(const std::filesystem::path& file, std::string* error) {
    // Opened before the old file is closed, so a failed open leaves the current trace running.
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        if (error)
            *error = "cannot write the trace file " + file.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    if (m_file) std::fclose(m_file);
    m_file = f;
    m_path = file;
    return true;
}

void Trace::Event(std::string_view name, const Fields& fields) {
    if (!On()) return;
    Fields line;
    line["frame"] = m_frame;
    line["event"] = name;
    // Null fields add nothing; a field keyed "frame" or "event" would overwrite the stamp set
    // above.
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it)
            line[it.key()] = it.value();
    }
    bool counted = false;
    for (auto& [n, count] : m_counts) {
        if (n == name) {
            ++count;
            counted = true;
            break;
        }
    }
    if (!counted) m_counts.emplace_back(std::string(name), 1);
    if (m_file) {
        // Invalid UTF-8 is replaced, since the default handler would throw.
        std::string text = line.dump(-1, ' ', false, Fields::error_handler_t::replace);
        text += '\n';
        std::fwrite(text.data(), 1, text.size(), m_file);
        std::fflush(m_file);
    }
    if (m_memory) m_events.push_back(std::move(line));
}

void Trace::Event(std::string_view name) {
    Event(name, nullptr);
}

bool Trace::CloseFile(std::string* error) {
    if (!m_file) return true;
    // The stream's error flag is sticky, so one failed write earlier in the run still shows here.
    const bool failed = std::ferror(m_file) != 0;
    errno = 0;
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!failed && closed) return true;
    if (error) {
        *error = "cannot write the trace file " + m_path.string() + " (" +
                 (closed || errno == 0 ? std::string("a write failed") : std::string(std::strerror(errno))) +
                 ")";
    }
    return false;
}

int Trace::Count(std::string_view name) const {
    for (const auto& [n, count] : m_counts) {
        if (n == name) return count;
    }
    return 0;
}

}  // namespace engine
