// The save store against real faults: another process's lock, a full disk, a read-only folder or
// file, and files that are no database. A readable save is never moved aside and never written over
// with defaults.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "engine/store/Store.h"
#include "support/RuntimeTest.h"
#include "support/SaveFaults.h"

namespace {

namespace fs = std::filesystem;
using engine::Store;
using test::LockHolder;
using test::LockKind;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Short, so a lock held past it costs the test little; what follows does not depend on its length.
constexpr int kShortWaitMs = 200;

// Writes the starting point for the lock and write-fault tests: diamond 500 and LevelId 1002,
// committed by an explicit flush. The store goes out of scope on return, before the caller sets up
// its fault. A failed ASSERT leaves this helper and not the calling test.
void MakeGoodSave(const fs::path& file) {
    auto store = Store::OpenFile(file);
    store->SetInt("diamond", 500);
    store->SetInt("LevelId", 1002);
    ASSERT_TRUE(store->Flush());
}

// The saved diamond count as another program reads it; -1 when it cannot.
sqlite3_int64 SavedDiamonds(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_int64 value = -1;
    sqlite3_stmt* statement = nullptr;
    // The chain stops at the first step that fails, so value stays -1 for a missing file, table or
    // row. Opening read-only also keeps this check from creating a file that is not there.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = 'diamond'", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_int64(statement, 0);
    }
    // A failed open or prepare comes through here too: finalize does nothing on null, and a failed
    // sqlite3_open_v2 can still leave a handle to close. The statement goes first because
    // sqlite3_close refuses while one is open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

bool AnyCorruptCopy(const fs::path& folder) {
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty range, and the answer is then false.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // Searching inside the name also finds numbered copies and their side files, such as
        // save.db.corrupt.1-wal.
        if (entry.path().filename().string().find(".corrupt") != std::string::npos) return true;
    }
    return false;
}

int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

const char* Name(LockKind kind) {
    switch (kind) {
        case LockKind::RollbackReader:
            return "a reader of the file in rollback mode";
        case LockKind::ExclusiveMode:
            return "a connection in exclusive locking mode";
        case LockKind::Writer:
            return "a writer";
    }
    return "";
}

// Opens with the store's default wait while another connection holds the file for 300 ms. Reading,
// writing and flushing must then work as if there had been no lock, without a warning.
TEST(StoreFaults, ALockHeldForAWhileIsWaitedFor) {
    for (LockKind kind : {LockKind::RollbackReader, LockKind::ExclusiveMode, LockKind::Writer}) {
        SCOPED_TRACE(Name(kind));
        test::TempDir dir;
        const fs::path file = dir.Path() / "save.db";
        MakeGoodSave(file);
        LockHolder other(file, kind, 300);  // lets go by itself, well within the store's wait
        ASSERT_TRUE(other.Held());

        CaptureStderr();
        auto store = Store::OpenFile(file);
        EXPECT_EQ(store->GetInt("diamond", 0), 500);
        store->SetInt("diamond", 530);
        EXPECT_TRUE(store->Flush());
        EXPECT_EQ(GetCapturedStderr(), "");
        // SavedDiamonds sets no busy timeout, so a lock still held at that point would make it
        // return -1.
        other.Release();
        EXPECT_EQ(SavedDiamonds(file), 530);
        EXPECT_FALSE(AnyCorruptCopy(dir.Path()));
    }
}

// Separates a lock that stops only the flush from one that keeps the store from saving for the
// whole run. In the second case the file must keep its 500 even after the lock is gone.
TEST(StoreFaults, ALockHeldPastTheWaitLeavesTheFileAlone) {
    struct Case {
        LockKind kind;
        int diamondsRead;     // what the run goes on with
        bool savesThisRun;    // a writer only delays the flush; the others keep the store from reading
        sqlite3_int64 after;  // on disk once the other program is gone and the store flushed again
    };
    // A writer in write-ahead mode does not block readers, so 500 is read and the pending 530
    // lands later. Under the exclusive lock the store reads nothing and GetInt gives the default
    // 0; saving from that state would replace values it never saw, so 500 stays on disk.
    const Case kCases[] = {
        {LockKind::RollbackReader, 500, false, 500},
        {LockKind::ExclusiveMode, 0, false, 500},
        {LockKind::Writer, 500, true, 530},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(Name(c.kind));
        test::TempDir dir;
        const fs::path file = dir.Path() / "save.db";
        MakeGoodSave(file);
        // The lock has to last through the open and both failed flushes, so it is ended by Release
        // below and not by a time such as the 300 ms above.
        LockHolder other(file, c.kind, 0);
        ASSERT_TRUE(other.Held());

        CaptureStderr();
        auto store = Store::OpenFile(file, kShortWaitMs);
        EXPECT_EQ(store->GetInt("diamond", 0), c.diamondsRead);
        EXPECT_EQ(store->SavesThisRun(), c.savesThisRun);
        store->SetInt("diamond", 530);
        EXPECT_FALSE(store->Flush());
        // The second failure must add no text: the capture spans the open and both flushes, and
        // one line is expected in total.
        EXPECT_FALSE(store->Flush());
        const std::string warning = GetCapturedStderr();
        EXPECT_EQ(Lines(warning), 1) << warning;
        if (!c.savesThisRun) {
            EXPECT_NE(warning.find("is in use by another program (database is locked)"), std::string::npos)
                << warning;
            EXPECT_NE(warning.find("this run's changes are not saved"), std::string::npos) << warning;
        }
        other.Release();
        CaptureStderr();
        // The same store is flushed again with the lock gone. The writer case now commits 530; the
        // other two still return false, because SavesThisRun does not turn true again within the
        // run.
        EXPECT_EQ(store->Flush(), c.savesThisRun);
        // Destroyed inside the capture, so a message from the destructor would fail the next
        // check, and before the file is read, so a late write of 530 would show in c.after.
        store.reset();
        EXPECT_EQ(GetCapturedStderr(), "");
        EXPECT_EQ(SavedDiamonds(file), c.after);
        EXPECT_FALSE(AnyCorruptCopy(dir.Path()));
    }
}

// Runs one sequence against three ways of making a save unwritable. Unlike the lock cases, the
// values were read, so the store still counts as saving and the same object recovers once the
// block is lifted.
TEST(StoreFaults, AnUnwritableFileKeepsItsValuesAndRetriesAtTheNextSave) {
    struct Case {
        const char* label;
        bool onSmallDisk;  // else in an ordinary folder
        // The disk pointer is null for a case in an ordinary folder. A callback that uses it
        // therefore needs onSmallDisk set to true.
        std::function<bool(const test::SmallDisk*, const fs::path&file)> block, unblock;
    };
    const Case kCases[] = {
        {"read-only folder", true,
         [](const test::SmallDisk* disk, const fs::path&) { return disk->SetReadOnly(true); },
         [](const test::SmallDisk* disk, const fs::path&) { return disk->SetReadOnly(false); }},
        {"full disk", true,
         [](const test::SmallDisk* disk, const fs::path&) {
             disk->Fill();
             return true;
         },
         [](const test::SmallDisk* disk, const fs::path&) {
             disk->Free();
             return true;
         }},
        {"immutable file", false,
         [](const test::SmallDisk*, const fs::path& file) { return test::SetImmutable(file, true); },
         [](const test::SmallDisk*, const fs::path& file) { return test::SetImmutable(file, false); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        test::TempDir dir;
        std::optional<test::SmallDisk> disk;
        if (c.onSmallDisk) {
            disk.emplace(256 * 1024);
            // GTEST_SKIP returns from the test body, so it ends the whole loop and not just this
            // case.
            if (!disk->Error().empty()) GTEST_SKIP() << disk->Error();
        }
        const fs::path folder = disk ? disk->Path() : dir.Path();
        const fs::path file = folder / "save.db";
        MakeGoodSave(file);
        // The block comes after MakeGoodSave, which needs a writable file, and before the open, so
        // that the store meets the fault from its first access.
        if (!c.block(disk ? &*disk : nullptr, file)) {
            GTEST_SKIP() << c.label << ": cannot be set up here";
        }

        CaptureStderr();
        auto store = Store::OpenFile(file);
        EXPECT_EQ(store->GetInt("diamond", 0), 500);
        EXPECT_EQ(store->GetInt("LevelId", 0), 1002);
        EXPECT_TRUE(store->SavesThisRun());
        store->SetInt("diamond", 530);
        EXPECT_FALSE(store->Flush());
        store->SetInt("diamond", 560);
        // By now 560 has replaced 530 under the same key. Two failed flushes still give one
        // warning line, and GetInt reads the newer value from memory.
        EXPECT_FALSE(store->Flush());
        const std::string warning = GetCapturedStderr();
        EXPECT_EQ(Lines(warning), 1) << warning;
        EXPECT_NE(warning.find("cannot be written"), std::string::npos) << warning;
        EXPECT_EQ(store->GetInt("diamond", 0), 560);

        ASSERT_TRUE(c.unblock(disk ? &*disk : nullptr, file));
        // No new SetInt is made after the unblock: the 560 left pending by the failed flushes is
        // what has to reach the disk.
        EXPECT_TRUE(store->Flush());
        store.reset();
        EXPECT_EQ(SavedDiamonds(file), 560);
        // LevelId was not set during the blocked run, so reading 1002 shows that the old save was
        // updated and not replaced by a new one.
        EXPECT_EQ(Store::OpenFile(file)->GetInt("LevelId", 0), 1002);
        EXPECT_FALSE(AnyCorruptCopy(folder));
    }
}

// A file that cannot be created for lack of space must be reported as unwritable, not as
// unreadable. Otherwise each start on a full disk could move another useless file aside.
TEST(StoreFaults, NoSaveOnAFullDiskLeavesNoCorruptCopies) {
    test::SmallDisk disk(64 * 1024);
    if (!disk.Error().empty()) GTEST_SKIP() << disk.Error();
    disk.Fill();
    const fs::path file = disk.Path() / "save.db";
    // Repeating the run lets a later open meet whatever an earlier failed one left at the same
    // path.
    for (int run = 0; run < 3; ++run) {
        CaptureStderr();
        auto store = Store::OpenFile(file);
        store->SetInt("diamond", 30);
        EXPECT_FALSE(store->Flush());
        store.reset();
        const std::string warnings = GetCapturedStderr();
        EXPECT_NE(warnings.find("cannot be written"), std::string::npos) << warnings;
        EXPECT_EQ(warnings.find("not readable"), std::string::npos) << warnings;
        EXPECT_FALSE(AnyCorruptCopy(disk.Path()));
    }
    disk.Free();
    // With space free again, the same path must work as a new save, whatever the three failed runs
    // left behind.
    auto store = Store::OpenFile(file);
    store->SetInt("diamond", 30);
    EXPECT_TRUE(store->Flush());
    store.reset();
    EXPECT_EQ(SavedDiamonds(file), 30);
}

TEST(StoreFaults, AFileThatIsNoDatabaseIsMovedAsideAndAnEmptyOneIsNot) {
    struct Case {
        const char* label;
        std::string bytes;
        bool movedAside;
    };
    // The header literal is built with its length, 16, because it ends in a NUL that a plain C
    // string would drop. With 40 zero bytes it makes 56, less than SQLite's 100-byte header. A
    // file of zero length is a valid new database to SQLite, hence no move in the last case.
    const Case kCases[] = {
        {"one byte", "x", true},
        {"a header cut short", std::string("SQLite format 3\0", 16) + std::string(40, '\0'), true},
        {"text", "diamond=500\n", true},
        {"empty (what SQLite itself creates)", "", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        test::TempDir dir;
        const fs::path file = dir.Path() / "save.db";
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the store opens it.
        std::ofstream(file, std::ios::binary) << c.bytes;

        CaptureStderr();
        auto store = Store::OpenFile(file);
        const std::string warning = GetCapturedStderr();
        store->SetInt("diamond", 30);
        EXPECT_TRUE(store->Flush());
        if (c.movedAside) {
            EXPECT_EQ(warning, "pipeskate: save file " + file.string() +
                                   " is not readable (file is not a database); moved to " + file.string() +
                                   ".corrupt, starting from defaults\n");
            std::ifstream copy(dir.Path() / "save.db.corrupt", std::ios::binary);
            // Compares the copy byte for byte, since the move must keep the user's data as it was.
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), c.bytes);
        } else {
            EXPECT_EQ(warning, "");
            EXPECT_FALSE(AnyCorruptCopy(dir.Path()));
        }
        store.reset();
        EXPECT_EQ(SavedDiamonds(file), 30);
    }
}

TEST(StoreFaults, AnEntryOfAnotherKindIsNamedWithTheKindExpected) {
    struct Case {
        const char* row;
        const char* found;
    };
    const Case kCases[] = {
        {"('diamond', 'string', '500')", "string"},
        {"('diamond', 'float', 500.5)", "float"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.row);
        test::TempDir dir;
        const fs::path file = dir.Path() / "save.db";
        // Opening and closing a store creates the entries table that the raw INSERT below needs;
        // that INSERT relies on the column order key, type, value.
        Store::OpenFile(file).reset();
        {
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            const std::string sql = std::string("INSERT INTO entries VALUES") + c.row;
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        auto store = Store::OpenFile(file);
        // Capturing starts after the open because both rows are valid for their own type. The
        // mismatch appears only when GetInt asks for an int, and neither '500' nor 500.5 is
        // converted.
        CaptureStderr();
        EXPECT_EQ(store->GetInt("diamond", 0), 0);
        EXPECT_EQ(store->GetInt("diamond", 0), 0);  // named once
        const std::string warning = GetCapturedStderr();
        EXPECT_EQ(warning, "pipeskate: save file " + file.string() + ": entry \"diamond\" is of type \"" +
                               c.found + "\", expected \"int\"; reading the default\n");
    }
}

}  // namespace
