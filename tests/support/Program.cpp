/*
 * Runs a command line through popen and collects its output, and parses line-based JSON files one
 * line at a time.
 */
#include "support/Program.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>

namespace test {

ProgramOutput RunProgram(const std::string& args, const std::string& env, bool keepStderr) {
    ProgramOutput run;
    const std::string command =
        env + " " + PIPESKATE_BINARY + " " + args + (keepStderr ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Reads to end of file before pclose, so the program can't stall on a full pipe.
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        run.out.append(buffer, n);
    const int raw = pclose(pipe);
    // pclose returns a wait status, not the exit code: on Linux exit code 3 arrives as 768.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

}  // namespace test
