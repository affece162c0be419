#include "engine/content/ContentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/content/JsonFields.h"

namespace engine {

namespace {

struct FileHandle {
    int fd = -1;
    ~FileHandle() {
        if (fd >= 0) ::close(fd);
    }
};

// Line and column (from 1) of a byte offset in text.
std::string LineColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

// The offset of the first bracket that opens a level past the limit, or npos. Parsing and every
// walk of the value recurse per level, so the text is measured before it is parsed.
std::size_t TooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxContentDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// Follows the parse to know the JSON pointer of the value being read, for errors the parser
// reports without a place (a number too large for any float).
class PointerTracker {
public:
    bool operator()(int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
            case Event::key:
                m_levels.back().key = parsed.get<std::string>();
                break;
            case Event::object_start:
            case Event::array_start:
                m_levels.push_back({event == Event::array_start, 0, {}});
                break;
            case Event::object_end:
            case Event::array_end:
                m_levels.pop_back();
                Next();
                break;
            case Event::value:
                Next();
                break;
        }
        return true;
    }

    std::string Pointer() const {
        std::string out;
        for (const Level& level : m_levels)
            out += "/" + (level.array ? std::to_string(level.index) : Escape(level.key));
        return out.empty() ? "/" : out;
    }

private:
    struct Level {
        bool array = false;
        std::size_t index = 0;
        std::string key;
    };
    std::vector<Level> m_levels;

    void Next() {
        if (!m_levels.empty() && m_levels.back().array) ++m_levels.back().index;
    }
};

}  // namespace

std::optional<std::string> ReadContentFile(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Non-blocking, so that opening a fifo returns at once; it is refused below.
    FileHandle file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        if (errno == ENOENT) return fail("missing resource (no file " + path.string() + ")");
        return fail("cannot read " + path.string() + " (" + std::strerror(errno) + ")");
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return fail("cannot read " + path.string() + " (" + std::strerror(errno) + ")");
    if (!S_ISREG(info.st_mode)) return fail(path.string() + " is not a regular file (expected a JSON file)");
    const std::string tooLarge = "larger than " + std::to_string(kMaxContentFileBytes) +
                                 " bytes (expected at most that for a content file)";
    if (static_cast<std::size_t>(info.st_size) > kMaxContentFileBytes) return fail(tooLarge);
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("cannot read " + path.string() + " (" + std::strerror(errno) + ")");
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // The file may grow while it is read.
        if (text.size() > kMaxContentFileBytes) return fail(tooLarge);
    }
    return text;
}

std::optional<nlohmann::json> ParseContentJson(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<nlohmann::json> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (const std::size_t at = TooDeepAt(text); at != std::string_view::npos) {
        return fail(LineColumn(text, at) + ": nested deeper than " + std::to_string(kMaxContentDepth) +
                    " levels (expected at most " + std::to_string(kMaxContentDepth) +
                    " levels of lists and objects)");
    }
    PointerTracker tracker;
    try {
        return nlohmann::json::parse(text.begin(), text.end(), std::ref(tracker));
    } catch (const nlohmann::json::parse_error& e) {
        return fail(LineColumn(text, e.byte == 0 ? 0 : e.byte - 1) + ": not valid JSON (" + e.what() + ")");
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double: out of every range a content number has.
        return fail(tracker.Pointer() + ": expected " + std::string(kFloatRange) + " (" + e.what() + ")");
    }
}

}  // namespace engine
