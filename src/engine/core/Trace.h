// The run's trace: one JSON object a line, {"frame": N, "event": NAME, ...fields}. Off unless a file
// was given; callers test On() before building fields, so an unused trace costs a branch.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The JSON type by name only: a caller that builds fields or reads events includes <nlohmann/json.hpp>.
#include <nlohmann/json_fwd.hpp>

namespace engine {

class Trace {
public:
    using Fields = nlohmann::ordered_json;

    Trace();
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    /// Starts writing to a file; false (with *error) when it cannot be opened.
    bool OpenFile(const std::filesystem::path& file, std::string* error);
    /// Closes the file, if one is open; false with *error naming it when a line could not be written
    /// (a full disk) or the close failed. Events after this go to memory only.
    bool CloseFile(std::string* error);
    /// Keeps events in memory (tests).
    void KeepInMemory() { m_memory = true; }
    bool On() const { return m_file != nullptr || m_memory; }
    void SetFrame(std::uint64_t frame) { m_frame = frame; }
    /// The frame events are stamped with (counted from 0), kept also while the trace is off.
    std::uint64_t Frame() const { return m_frame; }

    /// Writes one event; fields must be an object (or null for none).
    void Event(std::string_view name, const Fields& fields);
    /// Writes one event without fields (a caller that passes none needs no JSON header).
    void Event(std::string_view name);
    /// Events kept in memory, each a full line object.
    const std::vector<Fields>& Events() const { return m_events; }
    /// Counts the events of one name seen so far (memory mode or file mode alike).
    int Count(std::string_view name) const;

private:
    std::FILE* m_file = nullptr;
    std::filesystem::path m_path;
    bool m_memory = false;
    std::uint64_t m_frame = 0;
    std::vector<Fields> m_events;
    std::vector<std::pair<std::string, int>> m_counts;
};

}  // namespace engine
