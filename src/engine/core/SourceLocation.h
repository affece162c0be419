// The place in the source a check or a log line comes from. It is std::source_location where the
// standard library provides it; clang before 15 lacks the built-in that libstdc++'s version is made
// of (the header then leaves the type out), so there the same interface is made of the older
// built-ins. Clang-based tools (the linter, the fuzz build) compile the engine through this.
#pragma once

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace engine {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
/// The file, function and line of the caller of current(): the subset of std::source_location the
/// engine uses, with the same names.
class SourceLocation {
public:
    /// The place of the call; as a default argument, the place of the call that left it out.
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            const char* function = __builtin_FUNCTION(),
                                            unsigned line = __builtin_LINE(),
                                            unsigned column = __builtin_COLUMN()) noexcept {
        SourceLocation here;
        here.m_file = file;
        here.m_function = function;
        here.m_line = line;
        here.m_column = column;
        return here;
    }
    constexpr const char* file_name() const noexcept { return m_file; }
    constexpr const char* function_name() const noexcept { return m_function; }
    constexpr unsigned line() const noexcept { return m_line; }
    constexpr unsigned column() const noexcept { return m_column; }

private:
    const char* m_file = "";
    const char* m_function = "";
    unsigned m_line = 0;
    unsigned m_column = 0;
};
#endif

}  // namespace engine
