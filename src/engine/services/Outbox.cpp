#include "engine/services/Outbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// errno may be left at zero by a short write; say so rather than print "Success".
std::string ErrnoText(int error) {
    return error == 0 ? std::string("unknown reason") : std::generic_category().message(error);
}

}  // namespace

void Outbox::FileCloser::operator()(std::FILE* file) const {
    std::fclose(file);
}

Outbox Outbox::ToFile(std::filesystem::path path) {
    Outbox outbox;
    outbox.m_path = std::move(path);
    outbox.Open();
    return outbox;
}

Outbox Outbox::InMemory() {
    return Outbox();
}

void Outbox::Open() {
    const std::filesystem::path parent = m_path.parent_path();
    if (!parent.empty()) {
        std::error_code error;
        std::filesystem::create_directories(parent, error);
        if (error) {
            GiveUpFile("cannot create the folder of", error.message());
            return;
        }
    }

    // Opened for update so the end can be read back; appends still always land at the end.
    errno = 0;
    m_file.reset(std::fopen(m_path.c_str(), "a+b"));
    if (!m_file) {
        GiveUpFile("cannot open", ErrnoText(errno));
        return;
    }
    std::setvbuf(m_file.get(), nullptr, _IONBF, 0);
    CutTornLine();
}

void Outbox::CutTornLine() {
    // A run killed in the middle of a line leaves it without its newline, and no reader can use it.
    const int fd = ::fileno(m_file.get());
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size == 0) return;
    off_t end = info.st_size;
    char last = '\n';
    if (::pread(fd, &last, 1, end - 1) != 1 || last == '\n') return;
    // Back to just after the last newline, a block at a time; none at all leaves an empty file.
    off_t keep = 0;
    char block[4096];
    for (off_t from = end; from > 0 && keep == 0;) {
        const off_t start =
            from > static_cast<off_t>(sizeof block) ? from - static_cast<off_t>(sizeof block) : 0;
        const ssize_t n = ::pread(fd, block, static_cast<std::size_t>(from - start), start);
        if (n <= 0) return;  // unreadable: leave it as it is
        for (ssize_t i = n - 1; i >= 0; --i) {
            if (block[i] == '\n') {
                keep = start + i + 1;
                break;
            }
        }
        from = start;
    }
    if (::ftruncate(fd, keep) != 0) {
        GiveUpFile("cannot cut the torn last line of", ErrnoText(errno));
        return;
    }
    std::cerr << "warning: outbox: cut off a torn last line of " << (end - keep) << " bytes from " << m_path
              << "\n";
}

Outbox::~Outbox() {
    if (m_file && m_written < m_lines.size()) {
        std::cerr << "warning: outbox: " << (m_lines.size() - m_written) << " events never reached " << m_path
                  << "\n";
    }
}

bool Outbox::IsWritingToFile() const {
    return m_file != nullptr && m_written == m_lines.size();
}

bool Outbox::Append(const Line& line) {
    assert(line.is_object() && "an outbox line is a JSON object");

    // Texts from callers may hold bytes that are not UTF-8; replacing them keeps the line valid
    // JSON instead of throwing out of the caller's frame.
    const std::string text = line.dump(-1, ' ', false, Line::error_handler_t::replace);
    // Kept as parsed back from the text so Lines() is exactly what the file holds.
    m_lines.push_back(Line::parse(text));
    if (m_path.empty()) {
        m_written = m_lines.size();
        return true;
    }
    return m_file && WriteUnwritten();
}

bool Outbox::WriteUnwritten() {
    std::string text;
    for (std::size_t i = m_written; i < m_lines.size(); ++i)
        text += m_lines[i].dump(-1, ' ', false, Line::error_handler_t::replace) + '\n';
    const int fd = ::fileno(m_file.get());
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0;
    errno = 0;
    const std::size_t written = std::fwrite(text.data(), 1, text.size(), m_file.get());
    if (written == text.size()) {
        // In the file now: nothing of them needs keeping.
        m_lines.clear();
        m_written = 0;
        m_failing = false;
        return true;
    }
    const int error = errno;
    std::clearerr(m_file.get());
    // Take back the part that went through, so the file ends on a whole line; failing that, the next open
    // cuts it off.
    if (sized && written > 0 && ::ftruncate(fd, info.st_size) != 0) {
        // Left for the next open to cut off.
    }
    if (!m_failing) {
        std::cerr << "warning: outbox: cannot write to " << m_path << ": " << ErrnoText(error)
                  << "; keeping events in memory and retrying with the next one\n";
    }
    m_failing = true;
    return false;
}

void Outbox::GiveUpFile(std::string_view what, std::string_view reason) {
    m_file.reset();
    std::cerr << "warning: outbox: " << what << " " << m_path << ": " << reason
              << "; events are kept in memory only\n";
}

}  // namespace engine
