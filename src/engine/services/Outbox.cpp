#include "engine/services/Outbox.h"

#include <cassert>
#include <cerrno>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>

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

    // Opened for update so the last byte can be read; appends still always land at the end.
    errno = 0;
    m_file.reset(std::fopen(m_path.c_str(), "a+b"));
    if (!m_file) {
        GiveUpFile("cannot open", ErrnoText(errno));
        return;
    }

    // A run killed in the middle of a line leaves it without its newline; start on a fresh line
    // so the first line of this run is not glued onto the broken one.
    if (std::fseek(m_file.get(), -1, SEEK_END) == 0) {
        const int last = std::fgetc(m_file.get());
        std::fseek(m_file.get(), 0, SEEK_END);
        if (last != EOF && last != '\n') WriteText("\n");
    }
}

void Outbox::Append(const Line& line) {
    assert(line.is_object() && "an outbox line is a JSON object");

    // Texts from callers may hold bytes that are not UTF-8; replacing them keeps the line valid
    // JSON instead of throwing out of the caller's frame.
    std::string text = line.dump(-1, ' ', false, Line::error_handler_t::replace);
    text += '\n';
    WriteText(text);
    // Only a line that has no file to live in is kept, parsed back from its text so that Lines()
    // holds exactly what the file would.
    if (!m_file) m_lines.push_back(Line::parse(text));
}

void Outbox::WriteText(std::string_view text) {
    if (!m_file) return;
    errno = 0;
    const std::size_t written = std::fwrite(text.data(), 1, text.size(), m_file.get());
    if (written != text.size() || std::fflush(m_file.get()) != 0) {
        GiveUpFile("cannot write to", ErrnoText(errno));
    }
}

void Outbox::GiveUpFile(std::string_view what, std::string_view reason) {
    m_file.reset();
    std::cerr << "warning: outbox: " << what << " " << m_path << ": " << reason
              << "; events are kept in memory only\n";
}

}  // namespace engine
