// The real program on one save folder: one game at a time owns it, and a killed game never keeps the
// next one out.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "engine/store/Store.h"
#include "support/Program.h"
#include "support/RuntimeTest.h"

namespace {

// A game running until killed, its trace on a pipe; the constructor returns once its first frame has run,
// so it owns the save folder by then.
class RunningGame {
public:
    explicit RunningGame(const std::string& args) {
        int out[2];
        if (::pipe(out) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            const std::string command = std::string("exec ") + PIPESKATE_BINARY + " " + args +
                                        " --headless --frames 100000000 --trace /dev/stdout 2>/dev/null";
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char byte = 0;
        m_started = m_pid > 0 && ::read(out[0], &byte, 1) == 1;
        m_out = out[0];
    }
    ~RunningGame() {
        Kill();
        if (m_out >= 0) ::close(m_out);
    }
    bool Started() const { return m_started; }
    void Kill() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    bool m_started = false;
};

TEST(SaveFolder, ASecondGameOnTheSameFolderSaysSoAndExitsWithStatusOne) {
    test::TempDir save;
    const std::string folder = "--save-dir " + save.Path().string();
    RunningGame first(folder);
    ASSERT_TRUE(first.Started());

    // A run with --level still counts diamonds into the save, so it is kept out as well.
    for (const char* extra : {"", " --level 1002"}) {
        SCOPED_TRACE(extra);
        test::ProgramOutput second =
            test::RunProgram("--headless --frames 5 " + folder + extra, "", /*keepStderr=*/true);
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(second.out,
                  "pipeskate: the save folder " + save.Path().string() + " is in use by another game\n");
    }

    first.Kill();  // a crash: the kernel lets go of the lock
    test::ProgramOutput after = test::RunProgram("--headless --frames 5 " + folder);
    EXPECT_EQ(after.status, 0) << after.out;
}

}  // namespace
