/*
 * Checks the save store through its own calls and, from outside, through a second SQLite
 * connection and the bytes of its files. The tests cover typed reads with defaults, writes held in
 * memory until Flush or destruction, and what opening does with a file that is damaged, foreign or
 * not writable. A file test typically prepares a file with one store or by hand, opens it with
 * another, then compares values, warnings and the files left behind. Order matters: stderr capture
 * must start before the call expected to warn, and a store must be destroyed before its
 * destructor's effects can be checked.
 */
#include "engine/store/Store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using engine::Store;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    // The process id and a random number keep parallel runs apart. create_directories accepts a
    // folder that already exists, so freshness rests on the name alone.
    TempDir() {
        std::random_device random;
        m_path = fs::temp_directory_path() /
                 ("pipeskate-store-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        fs::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ec;
        // Gives the owner full rights on the folder again, since entries cannot be removed from
        // one without write permission. The error_code forms keep a failed cleanup from throwing
        // out of the destructor.
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_path, ec);
    }
    // A copy would remove the folder while the original still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& Path() const { return m_path; }
    fs::path operator/(const char* name) const { return m_path / name; }

private:
    fs::path m_path;
};

// A connection of the test's own, beside the store's, to look at or prepare the file.
class RawDb {
public:
    // sqlite3_open creates a missing file, which ForeignSchemaIsMovedAside relies on to build its
    // databases.
    explicit RawDb(const fs::path& file) { sqlite3_open(file.c_str(), &m_db); }
    ~RawDb() { sqlite3_close(m_db); }
    // Two objects sharing one handle would close it twice.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Returns void because ASSERT_EQ needs that. A failure ends Exec, while the calling test
    // carries on with its next line.
    void Exec(const std::string& sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    }
    // The integer columns of the first row of sql.
    std::vector<sqlite3_int64> Ints(const std::string& sql) {
        std::vector<sqlite3_int64> row;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                row.push_back(sqlite3_column_int64(statement, i));
        }
        sqlite3_finalize(statement);
        return row;
    }
    sqlite3_int64 Int(const std::string& sql) {
        auto row = Ints(sql);
        // Returning -1 for no row keeps a failed query apart from a real count of 0.
        return row.empty() ? -1 : row[0];
    }
    // Frames in the write-ahead log; each commit adds at least one.
    sqlite3_int64 WalFrames() { return Ints("PRAGMA wal_checkpoint(PASSIVE)").at(1); }

private:
    sqlite3* m_db = nullptr;
};

// Replaces the whole content of an existing file. The stream closes at the end of the statement,
// so the text is written out before the caller goes on.
void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so comparing it with non-empty text fails
// as it should.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A line of text that no SQLite header starts with, long enough to be read as a database page.
std::string Garbage(const std::string& tag) {
    // The tag makes each text different, so a moved copy can be matched to the file it came from.
    // The 600 filler characters alone exceed 512 bytes, SQLite's smallest page size.
    return "this is no database but the " + tag + " thing " + std::string(600, '#');
}

int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// HasKey and KindOf come after the reads to show that returning a default does not create an
// entry.
TEST(Store, MissingKeyReadsDefault) {
    auto store = Store::OpenMemory();
    EXPECT_EQ(store->GetInt("LevelId", 1001), 1001);
    EXPECT_EQ(store->GetFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(store->GetString("GameSetting_voice", "1"), "1");
    EXPECT_FALSE(store->HasKey("LevelId"));
    EXPECT_EQ(store->KindOf("LevelId"), std::nullopt);
}

// There is no conversion between kinds: the int 3 is not read as 3.0f. The defaults differ from
// the stored values, so a converted value could not pass for one, and KindOf afterwards shows that
// the failed reads changed nothing.
TEST(Store, EntryOfAnotherKindReadsDefault) {
    auto store = Store::OpenMemory();
    store->SetInt("i", 3);
    store->SetFloat("f", 2.5f);
    store->SetString("s", "text");

    EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("i", "d"), "d");
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetString("f", "d"), "d");
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_EQ(store->GetFloat("s", -1.0f), -1.0f);

    EXPECT_EQ(store->KindOf("i"), Store::Kind::Int);
    EXPECT_EQ(store->KindOf("f"), Store::Kind::Float);
    EXPECT_EQ(store->KindOf("s"), Store::Kind::String);
}

// A store without a file still follows the pending rules: the count goes from 1 to 0 on Flush,
// which returns true, and the value stays readable.
TEST(Store, MemoryStoreFlushClearsPending) {
    auto store = Store::OpenMemory();
    EXPECT_TRUE(store->Flush());
    store->SetInt("a", 1);
    EXPECT_EQ(store->PendingCount(), 1u);
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_EQ(store->GetInt("a", 0), 1);
}

TEST(Store, WritesAreReadAtOnceAndReachDiskOnFlush) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    auto writer = Store::OpenFile(file);
    writer->SetInt("diamond", 12);
    writer->SetInt("diamond", 13);  // one key, one pending entry
    EXPECT_EQ(writer->GetInt("diamond", 0), 13);
    EXPECT_EQ(writer->PendingCount(), 1u);

    // A second store on the same file sees committed data only, so the writer's pending 13 must
    // not be there yet.
    EXPECT_FALSE(Store::OpenFile(file)->HasKey("diamond"));

    EXPECT_TRUE(writer->Flush());
    EXPECT_EQ(writer->PendingCount(), 0u);
    EXPECT_EQ(Store::OpenFile(file)->GetInt("diamond", 0), 13);
}

TEST(Store, OpenCreatesFoldersAndTheEntriesTable) {
    TempDir dir;
    const fs::path file = dir.Path() / "a" / "b" / "save.db";
    CaptureStderr();
    // The store is closed without a write, so the folders, the file and the table must come from
    // opening alone.
    Store::OpenFile(file).reset();
    EXPECT_EQ(GetCapturedStderr(), "");
    ASSERT_TRUE(fs::exists(file));
    RawDb raw(file);
    EXPECT_EQ(raw.Int("SELECT count(*) FROM entries"), 0);
    // Write-ahead mode is recorded in the database file, so this separate connection reports it as
    // well. The count is 1 if the mode is wal and 0 otherwise.
    EXPECT_EQ(raw.Int("SELECT count(*) FROM pragma_journal_mode WHERE journal_mode = 'wal'"), 1);
}

TEST(Store, AllKindsSurviveReopen) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    // The explicit length 3 keeps the b behind the NUL; built from a plain C string, the value
    // would be just "a".
    const std::string withNul("a\0b", 3);
    {
        auto store = Store::OpenFile(file);
        store->SetInt("min", std::numeric_limits<std::int32_t>::min());
        store->SetInt("max", std::numeric_limits<std::int32_t>::max());
        store->SetInt("zero", 0);
        store->SetFloat("tenth", 0.1f);
        store->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store->SetFloat("huge", -std::numeric_limits<float>::max());
        store->SetFloat("inf", std::numeric_limits<float>::infinity());
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store->SetString("empty", "");
        store->SetString("text", "Grüße, 你好");
        store->SetString("nul", withNul);
        store->SetString("键", "value under a non-ASCII key");
        ASSERT_TRUE(store->Flush());
    }
    auto store = Store::OpenFile(file);
    // The default 1 differs from the three stored ints, so a lost entry cannot pass as a read one.
    EXPECT_EQ(store->GetInt("min", 1), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store->GetInt("max", 1), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store->GetInt("zero", 1), 0);
    // Exact comparison is right here: widening a float to SQLite's double and narrowing it back
    // loses nothing.
    EXPECT_EQ(store->GetFloat("tenth", 0), 0.1f);
    EXPECT_EQ(store->GetFloat("tiny", 0), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store->GetFloat("huge", 0), -std::numeric_limits<float>::max());
    EXPECT_EQ(store->GetFloat("inf", 0), std::numeric_limits<float>::infinity());
    // NaN does not compare equal to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 0)));
    // An empty string has to stay an entry of its own and not be taken for a missing key, which
    // would give the default "d".
    EXPECT_EQ(store->KindOf("empty"), Store::Kind::String);
    EXPECT_EQ(store->GetString("empty", "d"), "");
    EXPECT_EQ(store->GetString("text", ""), "Grüße, 你好");
    EXPECT_EQ(store->GetString("nul", ""), withNul);
    EXPECT_EQ(store->GetString("键", ""), "value under a non-ASCII key");

    RawDb raw(file);
    EXPECT_EQ(raw.Int("SELECT count(*) FROM entries WHERE type = 'int' AND typeof(value) = 'integer'"), 3);
    // Five floats were saved but four are expected, because SQLite stores a NaN as NULL and typeof
    // then gives 'null' for that row. The store must still read it back as NaN, as checked above.
    EXPECT_EQ(raw.Int("SELECT count(*) FROM entries WHERE type = 'float' AND typeof(value) = 'real'"), 4);
    EXPECT_EQ(raw.Int("SELECT count(*) FROM entries WHERE type = 'string' AND typeof(value) = 'text'"), 4);
}

TEST(Store, WriteOfAnotherKindReplacesTheEntry) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    {
        auto store = Store::OpenFile(file);
        store->SetInt("k", 7);
        ASSERT_TRUE(store->Flush());
        store->SetString("k", "seven");
        // The unflushed string already hides the committed int 7, so reading an int gives the
        // default -1.
        EXPECT_EQ(store->GetInt("k", -1), -1);
        EXPECT_EQ(store->KindOf("k"), Store::Kind::String);
        ASSERT_TRUE(store->Flush());
    }
    EXPECT_EQ(Store::OpenFile(file)->GetString("k", ""), "seven");
    RawDb raw(file);
    // One row remains: the string took the place of the int under the same key instead of being
    // added beside it.
    EXPECT_EQ(raw.Int("SELECT count(*) FROM entries"), 1);
}

TEST(Store, OneFlushIsOneTransaction) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    auto store = Store::OpenFile(file);
    RawDb raw(file);
    const sqlite3_int64 before = raw.WalFrames();
    constexpr int kWrites = 300;
    for (int i = 0; i < kWrites; ++i)
        store->SetInt("key" + std::to_string(i), i);
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(raw.Int("SELECT count(*) FROM entries"), kWrites);
    // A commit per write would add at least kWrites frames; one transaction adds a frame per changed page.
    EXPECT_LT(raw.WalFrames() - before, 30);
}

TEST(Store, FlushWithNothingPendingWritesNothing) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    auto store = Store::OpenFile(file);
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Flush());
    RawDb raw(file);
    const sqlite3_int64 before = raw.WalFrames();
    // An empty flush counts as success, and an unchanged frame count shows that it commits
    // nothing, not even an empty transaction's page.
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(raw.WalFrames(), before);
}

TEST(Store, DestructorFlushesPendingWrites) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    // The temporary store dies at the end of this statement without a Flush, so its destructor has
    // to commit the entry. The next line uses "1" as default to tell a saved "0" from a missing
    // key.
    Store::OpenFile(file)->SetString("GameSetting_music", "0");
    EXPECT_EQ(Store::OpenFile(file)->GetString("GameSetting_music", "1"), "0");
}

TEST(Store, GarbageFileIsMovedAsideAndStoreStartsEmpty) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    WriteFile(file, Garbage("first"));

    CaptureStderr();
    auto store = Store::OpenFile(file);
    const std::string warning = GetCapturedStderr();

    // The full text is compared, including the reason and the new name, so a change of wording in
    // the store has to be made here too.
    EXPECT_EQ(warning, "pipeskate: save file " + file.string() +
                           " is not readable (file is not a database); moved to " + file.string() +
                           ".corrupt, starting from defaults\n");
    EXPECT_EQ(ReadFile(dir / "save.db.corrupt"), Garbage("first"));
    EXPECT_FALSE(store->HasKey("LevelId"));

    // The fresh file at the old name is a working store.
    store->SetInt("LevelId", 1002);
    ASSERT_TRUE(store->Flush());
    store.reset();
    CaptureStderr();
    // Reopening without a warning shows that the replacement is itself a valid save and is not
    // moved aside in turn.
    EXPECT_EQ(Store::OpenFile(file)->GetInt("LevelId", 0), 1002);
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(Store, ForeignSchemaIsMovedAside) {
    // Each schema misses the expected one in its own way: no entries table, other column names, a
    // type that may be null, an extra column, and a key that is not the primary key. A looser
    // check at open would let one of them through.
    const char* const kSchemas[] = {
        "CREATE TABLE scores(name TEXT, points INTEGER)",
        "CREATE TABLE entries(k TEXT PRIMARY KEY, v)",
        "CREATE TABLE entries(key TEXT PRIMARY KEY, type TEXT, value)",
        "CREATE TABLE entries(key TEXT PRIMARY KEY, type TEXT NOT NULL, value, extra)",
        "CREATE TABLE entries(key TEXT, type TEXT NOT NULL, value)",
    };
    for (const char* schema : kSchemas) {
        SCOPED_TRACE(schema);
        TempDir dir;
        const fs::path file = dir / "save.db";
        {
            // The scope closes this connection before the store opens the file, so the move is not
            // made under an open handle of the test.
            RawDb raw(file);
            raw.Exec(schema);
        }
        CaptureStderr();
        auto store = Store::OpenFile(file);
        const std::string warning = GetCapturedStderr();
        EXPECT_EQ(Lines(warning), 1) << warning;
        // Only the text around the parentheses is checked; the reason inside them is left open for
        // these schemas.
        EXPECT_NE(warning.find("save file " + file.string() + " is not readable ("), std::string::npos)
            << warning;
        EXPECT_NE(warning.find("moved to " + file.string() + ".corrupt, starting from defaults"),
                  std::string::npos);
        EXPECT_TRUE(fs::exists(dir / "save.db.corrupt"));
        store->SetInt("a", 1);
        EXPECT_TRUE(store->Flush());
        RawDb fresh(file);
        EXPECT_EQ(fresh.Int("SELECT count(*) FROM entries"), 1);
    }
}

TEST(Store, DamagedPagesAreMovedAside) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    {
        // No Flush is called: the destructor commits, and closing the last connection copies the
        // log into the main file. The damage below then hits the data actually read, with no newer
        // page in a log to hide it.
        auto store = Store::OpenFile(file);
        for (int i = 0; i < 300; ++i)
            store->SetString("key" + std::to_string(i), std::string(40, 'v'));
    }
    // The file must be longer than 12288 bytes, so that the third page exists and overwriting it
    // does not extend the file.
    ASSERT_GT(fs::file_size(file), 3 * 4096u);
    {
        // Opening with both in and out keeps the existing content; out alone would truncate the
        // file. The first page, with the header and schema, stays intact, so the file still looks
        // like a database and the damage has to be found further in.
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekp(2 * 4096);  // the third page: a page of the table or its key index
        bytes << std::string(4096, '\xff');
    }
    CaptureStderr();
    auto store = Store::OpenFile(file);
    const std::string warning = GetCapturedStderr();
    EXPECT_EQ(Lines(warning), 1) << warning;
    EXPECT_NE(warning.find("is not readable ("), std::string::npos) << warning;
    EXPECT_TRUE(fs::exists(dir / "save.db.corrupt"));
    EXPECT_FALSE(store->HasKey("key0"));
}

TEST(Store, LaterCorruptFilesNeverOverwriteEarlierOnes) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    for (const char* tag : {"first", "second", "third"}) {
        // Overwrites the new database that the previous round left at this name, so each round
        // starts from a different unreadable file.
        WriteFile(file, Garbage(tag));
        CaptureStderr();
        Store::OpenFile(file).reset();
        // The text is not checked, but the capture must be ended before the next round, as
        // GoogleTest allows only one at a time.
        GetCapturedStderr();
    }
    EXPECT_EQ(ReadFile(dir / "save.db.corrupt"), Garbage("first"));
    EXPECT_EQ(ReadFile(dir / "save.db.corrupt.1"), Garbage("second"));
    EXPECT_EQ(ReadFile(dir / "save.db.corrupt.2"), Garbage("third"));
}

TEST(Store, SideFilesMoveWithTheCorruptFile) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    WriteFile(file, Garbage("main"));
    // A log left behind would sit beside the new save.db under the name SQLite looks for. It moves
    // along and keeps its suffix after the new name, giving save.db.corrupt.1-wal, so it still
    // belongs to its main file.
    WriteFile(dir / "save.db-wal", Garbage("log"));
    WriteFile(dir / "save.db.corrupt", Garbage("older"));  // taken already: the next name is used

    CaptureStderr();
    auto store = Store::OpenFile(file);
    const std::string warning = GetCapturedStderr();

    EXPECT_NE(warning.find("moved to " + file.string() + ".corrupt.1,"), std::string::npos) << warning;
    EXPECT_EQ(ReadFile(dir / "save.db.corrupt"), Garbage("older"));
    EXPECT_EQ(ReadFile(dir / "save.db.corrupt.1"), Garbage("main"));
    EXPECT_EQ(ReadFile(dir / "save.db.corrupt.1-wal"), Garbage("log"));
    store->SetInt("a", 1);
    EXPECT_TRUE(store->Flush());
}

TEST(Store, BadRowsAreSkippedAndTheRestLoads) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    {
        Store::OpenFile(file).reset();  // the right schema
        RawDb raw(file);
        // Three rows are good and seven are bad. 4294967296 is 2^32, past the int32 maximum of
        // 2147483647, and cutting it to 32 bits would give 0. 1e300 is past the largest float,
        // about 3.4e38. The others have an unknown type or a value that does not fit the type
        // named.
        raw.Exec(
            "INSERT INTO entries VALUES"
            "('good_int', 'int', 5), ('good_float', 'float', 1.5), ('good_text', 'string', 'x'),"
            "('odd_type', 'bool', 1), ('int_as_text', 'int', 'five'), ('int_as_real', 'int', 5.5),"
            "('int_too_big', 'int', 4294967296), ('float_as_text', 'float', 'x'),"
            "('float_too_big', 'float', 1e300), ('text_as_int', 'string', 12)");
    }
    CaptureStderr();
    auto store = Store::OpenFile(file);
    const std::string warnings = GetCapturedStderr();

    EXPECT_EQ(store->GetInt("good_int", 0), 5);
    EXPECT_EQ(store->GetFloat("good_float", 0), 1.5f);
    EXPECT_EQ(store->GetString("good_text", ""), "x");
    EXPECT_EQ(Lines(warnings), 7) << warnings;
    for (const char* key : {"odd_type", "int_as_text", "int_as_real", "int_too_big", "float_as_text",
                            "float_too_big", "text_as_int"}) {
        EXPECT_FALSE(store->HasKey(key)) << key;
        EXPECT_NE(warnings.find("skipping entry \"" + std::string(key) + "\""), std::string::npos) << key;
    }
    // Bad rows cost only themselves; the file stays in place because its schema and pages are
    // sound.
    EXPECT_FALSE(fs::exists(dir / "save.db.corrupt"));

    // A skipped key can be written again: the new entry replaces the bad row.
    store->SetInt("odd_type", 2);
    ASSERT_TRUE(store->Flush());
    store.reset();
    CaptureStderr();
    EXPECT_EQ(Store::OpenFile(file)->GetInt("odd_type", 0), 2);
    // Six and not seven: the rewritten odd_type is now valid, while the other skipped rows are
    // still in the file and are reported at each open.
    EXPECT_EQ(Lines(GetCapturedStderr()), 6);
}

TEST(Store, FlushFailureKeepsPendingWritesForTheNextFlush) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    auto store = Store::OpenFile(file, 50);  // how long it waits does not matter here
    RawDb other(file);
    // Takes the write lock without changing anything. Reads still work in write-ahead mode, so
    // only the store's flush is held up.
    other.Exec("BEGIN IMMEDIATE");  // another writer holds the file

    store->SetInt("diamond", 40);
    store->SetString("GameSetting_voice", "0");
    CaptureStderr();
    EXPECT_FALSE(store->Flush());
    EXPECT_FALSE(store->Flush());  // still failing: no second warning
    const std::string warning = GetCapturedStderr();
    EXPECT_EQ(Lines(warning), 1) << warning;
    EXPECT_NE(warning.find("could not save to " + file.string() + " (database is locked)"), std::string::npos)
        << warning;
    // Both entries must still be pending after two failures; clearing them early would lose them
    // without a trace.
    EXPECT_EQ(store->PendingCount(), 2u);
    EXPECT_EQ(store->GetInt("diamond", 0), 40);
    // Zero rows, seen from the lock holder's connection, shows that the failed flushes left
    // nothing half written.
    EXPECT_EQ(other.Int("SELECT count(*) FROM entries"), 0);

    // Ends the transaction and with it the lock. The next flush needs no new SetInt, since the
    // kept entries are what it writes.
    other.Exec("COMMIT");
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_EQ(other.Int("SELECT value FROM entries WHERE key = 'diamond'"), 40);
    EXPECT_EQ(other.Int("SELECT count(*) FROM entries"), 2);
}

TEST(Store, ReadOnlyFileLoadsButFlushFails) {
    // Root ignores permission bits, so the flush would succeed and the test would prove nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes through a read-only mode";
    TempDir dir;
    const fs::path file = dir / "save.db";
    {
        auto store = Store::OpenFile(file);
        store->SetInt("LevelId", 1003);
        ASSERT_TRUE(store->Flush());
    }
    // Done after the first store is closed, since its flush needs write access. Only the file
    // loses its write bits; the folder stays writable.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    CaptureStderr();
    auto store = Store::OpenFile(file);
    EXPECT_NE(GetCapturedStderr().find("cannot be written"), std::string::npos);
    EXPECT_EQ(store->GetInt("LevelId", 0), 1003);
    store->SetInt("LevelId", 1004);
    CaptureStderr();
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(GetCapturedStderr(), "");  // said once, at open
    // The change stays pending and readable for the rest of the run, although no flush has been
    // able to store it.
    EXPECT_EQ(store->PendingCount(), 1u);
    EXPECT_EQ(store->GetInt("LevelId", 0), 1004);
    EXPECT_FALSE(fs::exists(dir / "save.db.corrupt"));
    CaptureStderr();
    store.reset();
    // Destroying the store is the last chance to save, so the loss is reported here with the
    // number of pending entries, 1.
    EXPECT_NE(GetCapturedStderr().find("with 1 unsaved changes"), std::string::npos);
}

TEST(Store, UncreatableFileRunsFromMemory) {
    TempDir dir;
    WriteFile(dir / "plain", "a file where a folder should be");
    // The parent of save.db is a plain file, so neither the folder nor the database can be
    // created.
    const fs::path file = dir.Path() / "plain" / "save.db";

    CaptureStderr();
    auto store = Store::OpenFile(file);
    const std::string warning = GetCapturedStderr();
    EXPECT_EQ(Lines(warning), 1) << warning;
    EXPECT_NE(warning.find("this run's changes are not saved"), std::string::npos) << warning;

    store->SetInt("a", 1);
    EXPECT_EQ(store->GetInt("a", 0), 1);
    CaptureStderr();
    // Unlike a store from OpenMemory, whose Flush returns true and clears the count, this one was
    // meant to reach a file. It reports failure and keeps the entry pending.
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(GetCapturedStderr(), "");  // said once, at open
    EXPECT_EQ(store->PendingCount(), 1u);
    CaptureStderr();
    store.reset();
    // Ends the capture started before the reset; what the destructor prints in this case is not
    // checked.
    GetCapturedStderr();
}

}  // namespace
