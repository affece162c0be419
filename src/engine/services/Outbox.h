#pragma once

// The JSON type by name only: a caller that builds or reads lines includes <nlohmann/json.hpp>.
#include <nlohmann/json_fwd.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

/// Append-only record of what the service clients report: one compact JSON object a line.
///
/// Every line goes to the operating system as soon as it is written, so a crash loses nothing
/// already reported. The file stays whole JSON lines: a torn last line (a write cut by a kill) is
/// cut off when the file is opened, and a write that fails (a full disk) is taken back and tried
/// again, with the lines after it, at the next Append. A file that cannot be opened costs one warning
/// on stderr and lines are kept in memory only. Lines that reached the file are not kept: a long run
/// holds nothing per line it wrote.
class Outbox {
public:
    using Line = nlohmann::ordered_json;

    /// The file name the outbox uses inside the save folder.
    static constexpr std::string_view kFileName = "outbox.jsonl";

    /// Appends to the file at `path`, creating its parent folders; never truncates earlier runs.
    static Outbox ToFile(std::filesystem::path path);
    /// Keeps lines in memory only.
    static Outbox InMemory();

    Outbox(Outbox&&) noexcept = default;
    Outbox& operator=(Outbox&&) noexcept = default;
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;
    /// Says on stderr how many lines never reached the file, if any.
    ~Outbox();

    /// Writes one line; `line` must be a JSON object. Keys keep their insertion order. True when it
    /// (and every line before it) is in the file, or kept for an InMemory outbox; false when it waits
    /// in memory for the file.
    bool Append(const Line& line);

    /// The lines kept in memory, in order, exactly as they stand (or will stand) in the file: every
    /// line of an in-memory outbox, and of a file outbox those that have not reached the file yet.
    const std::vector<Line>& Lines() const { return m_lines; }

    /// True while every line so far reached the file (false for InMemory, a file that could not be
    /// opened, and while writes fail).
    bool IsWritingToFile() const;

    /// The file given to ToFile; empty for InMemory.
    const std::filesystem::path& Path() const { return m_path; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const;
    };

    Outbox() = default;

    void Open();
    void CutTornLine();
    bool WriteUnwritten();
    void GiveUpFile(std::string_view what, std::string_view reason);

    std::filesystem::path m_path;
    std::unique_ptr<std::FILE, FileCloser> m_file;  // unbuffered: a failed write leaves nothing behind
    std::vector<Line> m_lines;
    std::size_t m_written = 0;  // lines of m_lines that need no more writing (all, in memory)
    bool m_failing = false;     // the last write failed; warned already
};

}  // namespace engine
