// The real program given bad numbers, files it cannot write, endless input files and stop signals:
// one line naming what is wrong, the exit status the README gives, never a hang or a crash.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/store/Store.h"
#include "support/Program.h"
#include "support/RuntimeTest.h"

extern char** environ;

namespace {

using test::ProgramOutput;

// The lines of a program's stderr that are not about the sound device (machines without one).
std::vector<std::string> MessageLines(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(start, end - start);
        if (!line.empty() && line.find("sound") == std::string::npos && line.front() != '{')
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

TEST(CommandLine, NumbersOutOfRangeAreStatusTwoWithOneLineNamingTheOption) {
    test::TempDir dir;
    const std::string save = " --save-dir " + dir.Path().string();
    const struct {
        std::string args;
        std::string option;
    } cases[] = {
        {"--headless --frames -1", "--frames"},
        {"--headless --frames 0", "--frames"},
        {"--headless --frames 18446744073709551616", "--frames"},
        {"--headless --frames 1 --seed 18446744073709551616", "--seed"},
        {"--headless --frames 1 --seed -1", "--seed"},
        {"--headless --frames 1 --screen 4294967836x960", "--screen"},
        {"--headless --frames 1 --screen 1080x4294969216", "--screen"},
        {"--headless --frames 1 --autoplay --rides 1001", "--rides"},
        {"--headless --frames 1 --level 4294968297", "--level"},
        {"--plot-level 4294968297 plot.png", "--plot-level"},
        {"--headless --screenshot shot.png --at-frame 18446744073709551616", "--at-frame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramOutput run = test::RunProgram(c.args + save, "", true);
        EXPECT_EQ(run.status, 2);
        const std::vector<std::string> lines = MessageLines(run.out);
        ASSERT_EQ(lines.size(), 1u) << run.out;
        EXPECT_EQ(lines[0].rfind("pipeskate: " + c.option + ": ", 0), 0u) << lines[0];
        EXPECT_LT(lines[0].size(), 160u) << lines[0];
    }
}

TEST(CommandLine, AFileThatCannotBeWrittenIsOneLineNamingItAndStatusOne) {
    test::TempDir dir;
    const std::string save = " --save-dir " + dir.Path().string();
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"--headless --frames 30 --trace /dev/full", "pipeskate: cannot write the trace file /dev/full"},
        {"--headless --frames 5 --screenshot /dev/full --at-frame 2", "cannot write /dev/full"},
        {"--plot-level 1001 /dev/full", "pipeskate: cannot write /dev/full"},
        {"--headless --frames 5 >/dev/full", "pipeskate: cannot write the summary to the standard output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramOutput run = test::RunProgram(c.args + save, "", true);
        EXPECT_EQ(run.status, 1);
        // With stdout on the full device, stderr is there too: the status tells.
        if (c.args.find(">/dev/full") != std::string::npos) continue;
        const std::vector<std::string> lines = MessageLines(run.out);
        ASSERT_EQ(lines.size(), 1u) << run.out;
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
    }
}

TEST(CommandLine, AnEndlessTapsFileIsRefusedInOneLine) {
    test::TempDir dir;
    const ProgramOutput run = test::RunProgram(
        "--headless --frames 3 --taps /dev/zero --save-dir " + dir.Path().string(), "", true);
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = MessageLines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    EXPECT_EQ(lines[0], "pipeskate: /dev/zero: not a regular file (expected a taps file)");
}

// A copy of the shipped assets with one file replaced.
std::filesystem::path AssetsWith(const test::TempDir& dir, const std::string& file, const std::string& text) {
    const std::filesystem::path root = dir.Path() / "assets";
    std::filesystem::copy(test::RealAssets(), root, std::filesystem::copy_options::recursive);
    std::filesystem::remove(root / file);
    std::ofstream(root / file) << text;
    return root;
}

TEST(CommandLine, ContentOutOfRangeIsRefusedByTheCheckAndTheGameAlikeAndNeverCrashes) {
    test::TempDir dir;
    std::ifstream in(test::RealAssets() / "Prefab/Pieces/door_blue.json");
    nlohmann::json door = nlohmann::json::parse(in);
    bool changed = false;
    for (nlohmann::json& c : door["components"]) {
        if (c.value("type", "") == "BoxCollider" && !changed) {
            c["center"] = {0, 1e39, 0};
            changed = true;
        }
    }
    ASSERT_TRUE(changed);
    const std::string assets = AssetsWith(dir, "Prefab/Pieces/door_blue.json", door.dump()).string();
    const std::string message = "Prefab/Pieces/door_blue.json: /components/";
    const ProgramOutput check = test::RunProgram("--check-content --assets " + assets, "", true);
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find(message), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("/center/1: expected a number between -1000000 and 1000000"), std::string::npos);
    // The level with the door is played: the broken template is reported and the run goes on.
    const ProgramOutput run = test::RunProgram("--headless --frames 120 --level 1002 --autoplay --assets " +
                                                   assets + " --save-dir " + (dir.Path() / "save").string(),
                                               "", true);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find(message), std::string::npos) << run.out;
}

TEST(CommandLine, AStartupSceneNestedPastTheLimitEndsTheRunWithStatusOne) {
    test::TempDir dir;
    const std::string assets =
        AssetsWith(dir, "Startup.json", R"({"objects": )" + std::string(100000, '[') + "}").string();
    const ProgramOutput run = test::RunProgram(
        "--headless --frames 10 --assets " + assets + " --save-dir " + (dir.Path() / "save").string(), "",
        true);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("Startup.json:1:"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("nested deeper than 256 levels"), std::string::npos) << run.out;
}

// A headless autoplay run whose trace goes through a fifo: reading it shows when the run is in its
// frame loop, and not reading it holds the run inside a frame.
class StoppedRun {
public:
    explicit StoppedRun(const test::TempDir& dir)
        : m_fifo(dir.Path() / "trace.fifo"), m_out(dir.Path() / "out.txt") {
        EXPECT_EQ(::mkfifo(m_fifo.c_str(), 0600), 0);
        const std::string save = (dir.Path() / "save").string();
        std::vector<std::string> args = {PIPESKATE_BINARY, "--headless", "--autoplay", "--rides",      "1000",
                                         "--save-dir",     save,         "--trace",    m_fifo.string()};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        EXPECT_EQ(posix_spawn(&m_pid, PIPESKATE_BINARY, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        m_trace = std::fopen(m_fifo.c_str(), "r");
    }
    ~StoppedRun() {
        if (m_trace) std::fclose(m_trace);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    /// Reads trace lines until one of frame 1 or later with this event: the run is in its frame loop.
    void WaitFor(const std::string& event) {
        for (std::string line; ReadLine(line);) {
            const nlohmann::json j = nlohmann::json::parse(line);
            if (j.value("frame", 0) >= 1 && j.value("event", "") == event) return;
        }
        ADD_FAILURE() << "the trace ended before a " << event;
    }
    bool ReadLine(std::string& line) {
        line.clear();
        for (int c; (c = std::fgetc(m_trace)) != EOF;) {
            if (c == '\n') return true;
            line += static_cast<char>(c);
        }
        return false;
    }
    /// Reads the rest of the trace, then the exit: the last trace line and the raw wait status.
    int Finish(std::string& lastLine) {
        for (std::string line; ReadLine(line);)
            lastLine = line;
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }
    void Signal(int signal) { ::kill(m_pid, signal); }
    /// Whether the process waits inside a write to the full fifo.
    bool WritingToAFullFifo() const {
        std::ifstream wchan("/proc/" + std::to_string(m_pid) + "/wchan");
        std::string where;
        std::getline(wchan, where);
        return where.find("pipe_write") != std::string::npos;
    }
    /// Whether a signal is still waiting to be handled by the process.
    bool Pending(int signal) const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigPnd:", 0) == 0) {
                if ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1u) return true;
            }
        }
        return false;
    }
    std::string Summary() const {
        std::ifstream in(m_out);
        std::string line;
        std::getline(in, line);
        return line;
    }

private:
    std::filesystem::path m_fifo;
    std::filesystem::path m_out;
    pid_t m_pid = -1;
    std::FILE* m_trace = nullptr;
};

TEST(CommandLine, SigtermOrSigintEndsTheRunAtTheEndOfTheFrameAsAQuitDoes) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        test::TempDir dir;
        StoppedRun run(dir);
        run.WaitFor("diamond_picked");
        run.Signal(signal);
        std::string last;
        const int status = run.Finish(last);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        const nlohmann::json quit = nlohmann::json::parse(last);
        EXPECT_EQ(quit["event"], "quit");
        EXPECT_EQ(quit["signal"], signal == SIGINT ? "SIGINT" : "SIGTERM");
        const nlohmann::json summary = nlohmann::json::parse(run.Summary());
        EXPECT_EQ(summary["frames"], quit["frame"].get<int>() + 1);
        // The save was flushed: the diamonds of the run are on disk.
        auto store = engine::Store::OpenFile(dir.Path() / "save" / "save.db");
        EXPECT_EQ(store->GetInt("diamond", 0), summary["diamonds_saved"].get<int>());
    }
}

TEST(CommandLine, ASecondSigintEndsTheRunAtOnce) {
    test::TempDir dir;
    StoppedRun run(dir);
    run.WaitFor("pass");
    // Not reading the trace any more fills the fifo: the run is held inside a frame, writing, and
    // goes back to that write after each signal it handles.
    while (!run.WritingToAFullFifo()) {
    }
    run.Signal(SIGINT);
    while (run.Pending(SIGINT) || !run.WritingToAFullFifo()) {
    }
    run.Signal(SIGINT);
    std::string last;
    const int status = run.Finish(last);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT);
}

}  // namespace
