// Running the real program from end-to-end tests, and reading the JSON-lines files it writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace test {

struct ProgramOutput {
    int status = -1;  ///< exit status; -1 when it could not be run or did not exit
    std::string out;  ///< stdout, and stderr too when asked for
};

/// Runs the game's binary with these arguments through the shell; `env` (assignments such as
/// "DISPLAY=") goes before it. stderr is dropped unless keepStderr, then it is mixed into out.
ProgramOutput RunProgram(const std::string& args, const std::string& env = "", bool keepStderr = false);

/// Every non-empty line of the file as JSON; none when it is missing.
std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file);

}  // namespace test
