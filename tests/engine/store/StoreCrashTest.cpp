// A process saving in a loop is killed at random moments: every value it was told is committed must
// be in the file afterwards, and the file must pass SQLite's integrity check.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/store/Store.h"
#include "support/RuntimeTest.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKills = 40;
constexpr int kMostReportsBeforeKill = 12;

// In the child: counts on from the saved counter, one commit a number, each number also under a key of
// its own, and tells the parent every number once its flush has returned.
[[noreturn]] void SaveForever(const fs::path& file, int report) {
    auto store = engine::Store::OpenFile(file);
    for (std::int32_t n = store->GetInt("counter", 0) + 1;; ++n) {
        store->SetInt("counter", n);
        store->SetInt("n" + std::to_string(n), n);
        if (!store->Flush()) ::_exit(2);
        if (::write(report, &n, sizeof n) != sizeof n) ::_exit(3);
    }
}

// The rows of sql's first column, as integers.
std::vector<sqlite3_int64> Column(sqlite3* db, const char* sql) {
    std::vector<sqlite3_int64> values;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        values.push_back(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
    return values;
}

TEST(StoreCrash, EveryReportedCommitSurvivesAKillAtAnyMoment) {
    test::TempDir dir;
    const fs::path file = dir.Path() / "save.db";
    std::mt19937 random(20240611);
    std::vector<std::int32_t> committed;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            SaveForever(file, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // Some kills land while the child is still opening the file, most in the middle of a flush.
        const int reports = std::uniform_int_distribution<int>(0, kMostReportsBeforeKill)(random);
        std::int32_t n = 0;
        for (int i = 0; i < reports && ::read(pipeFds[0], &n, sizeof n) == sizeof n; ++i)
            committed.push_back(n);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << WEXITSTATUS(status);
        // Reports written before the kill and not yet read count as committed too.
        while (::read(pipeFds[0], &n, sizeof n) == sizeof n)
            committed.push_back(n);
        ::close(pipeFds[0]);

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        const std::vector<sqlite3_int64> saved =
            Column(db, "SELECT value FROM entries WHERE key LIKE 'n%' ORDER BY value");
        sqlite3_close(db);
        for (std::int32_t value : committed) {
            ASSERT_TRUE(std::binary_search(saved.begin(), saved.end(), value)) << "lost commit " << value;
        }
    }
    testing::internal::CaptureStderr();
    auto store = engine::Store::OpenFile(file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_FALSE(committed.empty());
    EXPECT_GE(store->GetInt("counter", 0), committed.back());
    EXPECT_FALSE(fs::exists(dir.Path() / "save.db.corrupt"));
    std::printf("%d kills, %zu reported commits, all kept\n", kKills, committed.size());
}

}  // namespace
