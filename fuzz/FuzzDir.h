// A private temporary folder for one fuzz target's files, made once and removed at exit.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

/// The folder, made on first use below $TMPDIR (or /tmp) and removed when the program exits.
inline const std::filesystem::path& Dir() {
    static const std::filesystem::path dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/pipeskate-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Dir(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return dir;
}

}  // namespace fuzz
