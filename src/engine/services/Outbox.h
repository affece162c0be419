#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

/// Append-only record of what the service clients report: one compact JSON object a line.
///
/// Every line is flushed to the operating system as soon as it is written, so a crash loses
/// nothing already reported. A file that cannot be opened (or a write that fails) costs one
/// warning on stderr; from then on lines are kept in memory only, where Lines() has them. Lines
/// that reached the file are not kept: a long run holds nothing per line it wrote.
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
    ~Outbox() = default;

    /// Writes one line; `line` must be a JSON object. Keys keep their insertion order.
    void Append(const Line& line);

    /// The lines kept in memory, in order, exactly as they would stand in the file: every line of an
    /// in-memory outbox, and of a file outbox those appended once its file had failed.
    const std::vector<Line>& Lines() const { return m_lines; }

    /// True while lines still reach the file (false for InMemory and after a failure).
    bool IsWritingToFile() const { return m_file != nullptr; }

    /// The file given to ToFile; empty for InMemory.
    const std::filesystem::path& Path() const { return m_path; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const;
    };

    Outbox() = default;

    void Open();
    void WriteText(std::string_view text);
    void GiveUpFile(std::string_view what, std::string_view reason);

    std::filesystem::path m_path;
    std::unique_ptr<std::FILE, FileCloser> m_file;
    std::vector<Line> m_lines;
};

}  // namespace engine
