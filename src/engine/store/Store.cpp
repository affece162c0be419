#include "engine/store/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>
#include <type_traits>

namespace engine {
namespace fs = std::filesystem;

namespace {

// While flushes keep failing on a lock, each further try waits only this long (ms): the first waited the
// full timeout, and the writes stay pending for the next.
constexpr int kRetryBusyTimeoutMs = 100;
// How many ".corrupt.N" names to try before giving up on moving a bad file aside.
constexpr int kMaxCorruptCopies = 1000;
// Every SQLite file starts with these 16 bytes, and its header is 100 bytes long.
constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
constexpr std::uintmax_t kHeaderSize = 100;

constexpr const char* kTypeNames[] = {"int", "float", "string"};  // by Kind / Value index

// One line on stderr, always: the game's own log is switched off in play, and a lost save must show.
// Line breaks inside (from SQLite's messages or a key) become spaces so it stays one line.
void Warn(std::string line) {
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    std::fprintf(stderr, "pipeskate: %s\n", line.c_str());
}

// What stands between the store and the file; decides what happens to the file (see Store.h).
enum class Fault { None, Damaged, Busy, Unwritable };

Fault FaultOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return Fault::None;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Fault::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Fault::Busy;
        default:  // full, read-only, I/O error, cannot open, no permission, ...
            return Fault::Unwritable;
    }
}

// A URI for sqlite3_open_v2 naming path, with the characters a URI gives meaning escaped.
std::string UriOf(const fs::path& path, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?" + query;
}

// One prepared statement, finalized on scope exit. Step() is false at the end of the rows and on error;
// Failed() tells the two apart.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Step() {
        if (m_stmt == nullptr) return false;
        m_rc = sqlite3_step(m_stmt);
        return m_rc == SQLITE_ROW;
    }
    bool Failed() const { return m_rc != SQLITE_OK && m_rc != SQLITE_ROW && m_rc != SQLITE_DONE; }
    int Type(int col) const { return sqlite3_column_type(m_stmt, col); }
    std::string Text(int col) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return text == nullptr ? std::string() : std::string(text, sqlite3_column_bytes(m_stmt, col));
    }
    sqlite3_int64 Int(int col) const { return sqlite3_column_int64(m_stmt, col); }
    double Real(int col) const { return sqlite3_column_double(m_stmt, col); }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

}  // namespace

// A fault and SQLite's words for it (or ours); no fault when the step went through.
struct Store::Problem {
    Fault fault = Fault::None;
    std::string reason;

    explicit operator bool() const { return fault != Fault::None; }
    /// The connection's last error.
    static Problem Of(sqlite3* db) {
        if (db == nullptr) return {Fault::Unwritable, "out of memory"};
        return {FaultOf(sqlite3_extended_errcode(db)), sqlite3_errmsg(db)};
    }
};

namespace {

using Problem = Store::Problem;

// Runs a statement whose rows do not matter.
Problem Exec(sqlite3* db, const char* sql) {
    Statement statement(db, sql);
    while (statement.Step()) {
    }
    return statement.Failed() ? Problem::Of(db) : Problem{};
}

// SQLite takes a file shorter than its header for an empty database and would write over it; a file that
// does not start like a database is not one either. An empty file is what SQLite itself creates.
Problem CheckHeader(const fs::path& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size == 0) return {};  // missing, or not a plain file: SQLite says what it is
    std::ifstream in(path, std::ios::binary);
    char header[sizeof kMagic] = {};
    if (!in.read(header, sizeof header) && size >= kHeaderSize) return {};  // unreadable: SQLite says
    if (size < kHeaderSize || std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return {Fault::Damaged, "file is not a database"};
    return {};
}

// True when path's write-ahead log holds frames a reader that ignores it would miss.
bool HasLog(const fs::path& path) {
    fs::path wal = path;
    wal += "-wal";
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(wal, ec);
    return !ec && size > 0;
}

// True when the entries table has exactly the columns this store creates, in order.
Problem CheckEntriesColumns(sqlite3* db) {
    struct Column {
        const char* name;
        const char* type;
        bool notNull;
        bool primaryKey;
    };
    // The key column's NOT NULL is not checked: SQLite allows either for a text primary key.
    constexpr Column kColumns[] = {
        {"key", "TEXT", false, true}, {"type", "TEXT", true, false}, {"value", "", false, false}};
    Statement info(db, "PRAGMA table_info(entries)");
    std::size_t count = 0;
    bool same = true;
    while (info.Step()) {
        // Row: cid, name, type, notnull, dflt_value, pk.
        if (count < std::size(kColumns)) {
            const Column& want = kColumns[count];
            same = same && info.Text(1) == want.name &&
                   sqlite3_stricmp(info.Text(2).c_str(), want.type) == 0 &&
                   (want.primaryKey || (info.Int(3) != 0) == want.notNull) &&
                   (info.Int(5) != 0) == want.primaryKey;
        }
        ++count;
    }
    if (info.Failed()) return Problem::Of(db);
    if (same && count == std::size(kColumns)) return {};
    return {Fault::Damaged,
            "its entries table is not entries(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)"};
}

// The name to move a bad file to: the first of path.corrupt, path.corrupt.1, ... that is free together
// with its -wal and -shm names. Empty when all are taken.
fs::path FreeCorruptName(const fs::path& path) {
    std::error_code ec;
    auto taken = [&ec](const fs::path& p) { return fs::exists(fs::symlink_status(p, ec)); };
    for (int n = 0; n < kMaxCorruptCopies; ++n) {
        fs::path candidate = path;
        candidate += n == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
        fs::path wal = candidate, shm = candidate;
        wal += "-wal";
        shm += "-shm";
        if (!taken(candidate) && !taken(wal) && !taken(shm)) return candidate;
    }
    return {};
}

}  // namespace

Store::Store() = default;

std::unique_ptr<Store> Store::OpenMemory() {
    std::unique_ptr<Store> store(new Store());
    store->m_saving = Saving::Off;
    return store;
}

std::unique_ptr<Store> Store::OpenFile(const fs::path& dbFile, int busyTimeoutMs) {
    std::unique_ptr<Store> store(new Store());
    store->m_path = dbFile;
    store->m_busyTimeoutMs = std::max(0, busyTimeoutMs);
    try {
        store->Open();
    } catch (const std::exception& e) {
        // Only allocation can throw here; run from memory rather than fail the start-up.
        store->CloseDatabase();
        store->m_entries.clear();
        store->m_fromFile.clear();
        store->m_pending.clear();
        store->m_saving = Saving::Off;
        Warn("save file " + dbFile.string() + " could not be opened (" + e.what() +
             "); this run's changes are not saved");
    }
    return store;
}

Store::~Store() {
    // The game flushes after every write; this catches what a tool or a test left pending. A store that
    // saves nothing this run said so when it opened.
    if (!FlushWaiting(m_busyTimeoutMs) && m_saving != Saving::Off) {
        Warn("closing save file " + m_path.string() + " with " + std::to_string(m_pending.size()) +
             " unsaved changes");
    }
    CloseDatabase();
}

void Store::Open() {
    std::error_code ec;
    if (m_path.has_parent_path()) fs::create_directories(m_path.parent_path(), ec);  // failure shows below
    Problem problem = CheckHeader(m_path);
    if (!problem) problem = ConnectAndLoad(m_path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (problem.fault == Fault::Unwritable && !m_loaded) {
        // The file may still be readable where it cannot be written (a read-only folder, a full disk).
        const Problem read = LoadReadOnly();
        if (read.fault == Fault::Damaged || read.fault == Fault::Busy) problem = read;
    }
    Settle(problem, true);
}

void Store::Settle(const Problem& problem, bool mayMoveAside) {
    const std::string file = "save file " + m_path.string();
    const std::string values = m_entries.empty() ? std::string("the defaults")
                                                 : "its " + std::to_string(m_entries.size()) + " values";
    switch (problem.fault) {
        case Fault::None:
            m_saving = Saving::Writing;
            return;
        case Fault::Damaged:
            if (mayMoveAside) {
                MoveAsideAndStartFresh(problem.reason);
                return;
            }
            break;
        case Fault::Busy:
            CloseDatabase();
            m_saving = Saving::Off;
            Warn(file + " is in use by another program (" + problem.reason + "); running on " + values +
                 ", this run's changes are not saved");
            return;
        case Fault::Unwritable:
            CloseDatabase();
            if (!m_loaded) break;
            // Everything the file holds is in memory: writes wait there until the file takes them.
            m_saving = Saving::Retrying;
            m_failing = true;
            Warn(file + " cannot be written (" + problem.reason + "); running on " + values +
                 ", keeping changes in memory and retrying at each save");
            return;
    }
    CloseDatabase();
    m_entries.clear();
    m_fromFile.clear();
    m_pending.clear();
    m_saving = Saving::Off;
    Warn(file + " cannot be read (" + problem.reason +
         "); starting from defaults, this run's changes are not saved");
}

Problem Store::Connect(const std::string& uri, int flags) {
    CloseDatabase();
    if (sqlite3_open_v2(uri.c_str(), &m_db, flags, nullptr) != SQLITE_OK) return Problem::Of(m_db);
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
    return {};
}

Problem Store::ConnectAndLoad(const std::string& uri, int flags) {
    if (Problem problem = Connect(uri, flags)) return problem;
    // The journal switch is the first read of the file, so "not a database" shows here.
    Problem journal = Exec(m_db, "PRAGMA journal_mode=WAL");
    if (journal.fault == Fault::Damaged) return journal;
    if (journal.fault == Fault::Busy) {
        // Waited once already: read what another program's lock allows, at once.
        sqlite3_busy_timeout(m_db, 0);
    } else if (!journal) {
        if (Problem problem = Exec(m_db, "PRAGMA synchronous=FULL")) return problem;
    }
    const bool writable = !journal && sqlite3_db_readonly(m_db, "main") == 0;
    if (Problem problem = CheckAndLoad(writable)) return problem;
    if (journal) return journal;  // all is read, but nothing can be written
    if (!writable) return {Fault::Unwritable, "the file is read-only"};
    return {};
}

Problem Store::LoadReadOnly() {
    // Read-only, SQLite still wants the log's index file; where even that cannot be made, a file whose
    // log is empty can be read as it stands.
    Problem problem = ConnectAndLoad(UriOf(m_path, "mode=ro"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (!m_loaded && problem.fault == Fault::Unwritable && !HasLog(m_path))
        problem = ConnectAndLoad(UriOf(m_path, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    CloseDatabase();
    return problem;
}

Problem Store::CheckAndLoad(bool create) {
    // The whole-table read below would miss a broken key index, which would let keys double up later.
    Statement check(m_db, "PRAGMA quick_check");
    const std::string verdict = check.Step() ? check.Text(0) : std::string();
    if (check.Failed()) return Problem::Of(m_db);
    if (verdict != "ok") return {Fault::Damaged, "integrity check failed: " + verdict};

    Statement objects(m_db,
                      "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    bool any = false, hasEntries = false;
    while (objects.Step()) {
        any = true;
        hasEntries = hasEntries || (objects.Text(0) == "table" && objects.Text(1) == "entries");
    }
    if (objects.Failed()) return Problem::Of(m_db);
    if (!any) {
        // A new (or empty) database: nothing to load. Where it cannot be written, Flush makes the table.
        m_loaded = true;
        return create ? Exec(m_db, "CREATE TABLE entries(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)")
                      : Problem{};
    }
    if (!hasEntries) return {Fault::Damaged, "it holds other tables and no entries table"};
    if (Problem problem = CheckEntriesColumns(m_db)) return problem;
    return LoadEntries();
}

Problem Store::LoadEntries() {
    Statement rows(m_db, "SELECT key, type, value FROM entries");
    while (rows.Step()) {
        // Storage classes first: reading a column as text may convert it and blur its class.
        const int keyStorage = rows.Type(0);
        const int storage = rows.Type(2);
        const std::string key = rows.Text(0);
        const std::string type = rows.Text(1);
        std::string skip;  // why this row is left out; empty when it loads
        if (keyStorage != SQLITE_TEXT) {
            skip = "expected a text key";
        } else if (type == kTypeNames[0]) {
            sqlite3_int64 v = rows.Int(2);
            if (storage != SQLITE_INTEGER) {
                skip = "expected an integer value for type \"int\"";
            } else if (v < std::numeric_limits<std::int32_t>::min() ||
                       v > std::numeric_limits<std::int32_t>::max()) {
                skip = "expected an int within the 32-bit range";
            } else {
                m_entries[key] = static_cast<std::int32_t>(v);
            }
        } else if (type == kTypeNames[1]) {
            double v = rows.Real(2);
            if (storage == SQLITE_NULL) {
                // SQLite stores a NaN as NULL; this is how a written NaN comes back.
                m_entries[key] = std::numeric_limits<float>::quiet_NaN();
            } else if (storage != SQLITE_FLOAT) {
                skip = "expected a real value for type \"float\"";
            } else if (std::isfinite(v) &&
                       std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
                skip = "expected a float within the 32-bit range";
            } else {
                m_entries[key] = static_cast<float>(v);
            }
        } else if (type == kTypeNames[2]) {
            if (storage != SQLITE_TEXT) {
                skip = "expected a text value for type \"string\"";
            } else {
                m_entries[key] = rows.Text(2);
            }
        } else {
            skip = "expected type \"int\", \"float\" or \"string\", got \"" + type + "\"";
        }
        if (skip.empty()) {
            m_fromFile.insert(key);
        } else {
            std::string warning = "save file " + m_path.string();
            warning.append(": skipping entry \"").append(key).append("\" (").append(skip).append(")");
            Warn(std::move(warning));
        }
    }
    if (!rows.Failed()) {
        m_loaded = true;
        return {};
    }
    m_entries.clear();
    m_fromFile.clear();
    m_pending.clear();
    return Problem::Of(m_db);
}

void Store::MoveAsideAndStartFresh(const std::string& reason) {
    // A close would otherwise fold the -wal into the bad file, or delete it when SQLite cannot read it.
    if (m_db != nullptr)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    CloseDatabase();
    m_entries.clear();
    m_fromFile.clear();
    m_pending.clear();
    m_loaded = false;
    m_saving = Saving::Off;
    const std::string what = "save file " + m_path.string() + " is not readable (" + reason + ")";
    fs::path target = FreeCorruptName(m_path);
    if (target.empty()) {
        Warn(what + "; no free name to move it to, this run's changes are not saved");
        return;
    }
    // Side files keep SQLite's naming (x.corrupt-wal), so the moved copy still opens with its log. They
    // must leave too: a stale -wal next to the fresh file would be replayed into it.
    std::error_code ec;
    for (const char* side : {"", "-wal", "-shm"}) {
        fs::path from = m_path, to = target;
        from += side;
        to += side;
        if (*side != '\0' && !fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, to, ec);
        if (ec) {
            Warn(what + "; could not move " + from.string() + " aside (" + ec.message() +
                 "), this run's changes are not saved");
            return;
        }
    }
    Warn(what + "; moved to " + target.string() + ", starting from defaults");
    // A fresh file that cannot be made is settled like any other; it is never moved aside in turn.
    const Problem fresh = ConnectAndLoad(m_path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    Settle(fresh, false);
}

void Store::CloseDatabase() noexcept {
    sqlite3_finalize(m_upsert);
    m_upsert = nullptr;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

template <class T>
T Store::Get(std::string_view key, T def) const noexcept {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return def;
    if (const auto* v = std::get_if<T>(&it->second)) return *v;
    // The game reads every key as one kind; a saved entry of another kind is bad save data, named once.
    if (m_fromFile.find(key) != m_fromFile.end() && m_kindWarned.find(key) == m_kindWarned.end()) {
        m_kindWarned.emplace(key);
        constexpr std::size_t kWanted = std::is_same_v<T, std::int32_t> ? 0
                                        : std::is_same_v<T, float>      ? 1
                                                                        : 2;
        Warn("save file " + m_path.string() + ": entry \"" + std::string(key) + "\" is of type \"" +
             kTypeNames[it->second.index()] + "\", expected \"" + kTypeNames[kWanted] +
             "\"; reading the default");
    }
    return def;
}

int Store::GetInt(std::string_view key, int def) const noexcept {
    return Get<std::int32_t>(key, def);
}

float Store::GetFloat(std::string_view key, float def) const noexcept {
    return Get<float>(key, def);
}

std::string Store::GetString(std::string_view key, std::string_view def) const noexcept {
    return Get<std::string>(key, std::string(def));
}

template <class T>
void Store::Set(std::string_view key, T&& value) noexcept {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        it = m_entries.emplace(std::string(key), std::forward<T>(value)).first;
    } else {
        it->second = Value(std::forward<T>(value));
    }
    if (auto loaded = m_fromFile.find(key); loaded != m_fromFile.end()) m_fromFile.erase(loaded);
    const std::string* stored = &it->first;
    if (std::find(m_pending.begin(), m_pending.end(), stored) == m_pending.end()) m_pending.push_back(stored);
}

void Store::SetInt(std::string_view key, std::int32_t value) noexcept {
    Set(key, value);
}

void Store::SetFloat(std::string_view key, float value) noexcept {
    Set(key, value);
}

void Store::SetString(std::string_view key, std::string_view value) noexcept {
    Set(key, std::string(value));
}

bool Store::Flush() noexcept {
    return FlushWaiting(m_failing ? std::min(m_busyTimeoutMs, kRetryBusyTimeoutMs) : m_busyTimeoutMs);
}

bool Store::FlushWaiting(int busyTimeoutMs) noexcept {
    if (m_pending.empty()) return true;
    if (m_path.empty()) {
        m_pending.clear();  // a memory store has nowhere else to put them
        return true;
    }
    if (m_saving == Saving::Off) return false;  // the open said that nothing is saved this run
    Problem problem;
    try {
        if (m_saving == Saving::Retrying) problem = Reconnect();
        if (!problem) {
            sqlite3_busy_timeout(m_db, busyTimeoutMs);
            problem = WritePending();
        }
    } catch (const std::exception& e) {
        problem = {Fault::Unwritable, e.what()};  // only allocation throws; try again next time
    }
    if (!problem) {
        m_pending.clear();
        m_failing = false;
        m_saving = Saving::Writing;
        return true;
    }
    if (m_saving == Saving::Retrying) CloseDatabase();
    // The game flushes on every write; one line per run of failures keeps a full disk from flooding stderr.
    if (!m_failing) {
        Warn("could not save to " + m_path.string() + " (" + problem.reason + "); keeping " +
             std::to_string(m_pending.size()) + " changes in memory, will retry on the next save");
    }
    m_failing = true;
    return false;
}

Problem Store::Reconnect() {
    // Every value of the file is in memory already: only the connection is made, nothing is read back.
    if (Problem problem = Connect(m_path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
        return problem;
    if (Problem problem = Exec(m_db, "PRAGMA journal_mode=WAL")) return problem;
    if (Problem problem = Exec(m_db, "PRAGMA synchronous=FULL")) return problem;
    if (sqlite3_db_readonly(m_db, "main") != 0) return {Fault::Unwritable, "the file is read-only"};
    Statement objects(m_db, "SELECT count(*) FROM sqlite_schema WHERE name = 'entries'");
    const bool hasEntries = objects.Step() && objects.Int(0) > 0;
    if (objects.Failed()) return Problem::Of(m_db);
    if (hasEntries) return CheckEntriesColumns(m_db);
    return Exec(m_db, "CREATE TABLE entries(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
}

Problem Store::WritePending() {
    if (m_upsert == nullptr &&
        sqlite3_prepare_v3(m_db, "INSERT OR REPLACE INTO entries(key, type, value) VALUES(?1, ?2, ?3)", -1,
                           SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr) != SQLITE_OK) {
        return Problem::Of(m_db);
    }
    // IMMEDIATE takes the write lock up front, so a busy file fails here and not halfway through.
    Problem problem = Exec(m_db, "BEGIN IMMEDIATE");
    for (auto pending = m_pending.begin(); !problem && pending != m_pending.end(); ++pending) {
        const std::string* key = *pending;
        const Value& value = m_entries.find(*key)->second;  // entries are never removed
        sqlite3_bind_text(m_upsert, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        sqlite3_bind_text(m_upsert, 2, kTypeNames[value.index()], -1, SQLITE_STATIC);
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_int(m_upsert, 3, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_double(m_upsert, 3, static_cast<double>(*f));
        } else {
            const auto& s = std::get<std::string>(value);
            sqlite3_bind_text(m_upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(m_upsert) != SQLITE_DONE) problem = Problem::Of(m_db);
        sqlite3_reset(m_upsert);
        sqlite3_clear_bindings(m_upsert);
    }
    if (!problem) problem = Exec(m_db, "COMMIT");
    // A failed COMMIT (busy, full disk) can leave the transaction open; SQLite may also have ended it.
    if (problem && sqlite3_get_autocommit(m_db) == 0) Exec(m_db, "ROLLBACK");
    return problem;
}

bool Store::HasKey(std::string_view key) const noexcept {
    return m_entries.find(key) != m_entries.end();
}

std::optional<Store::Kind> Store::KindOf(std::string_view key) const noexcept {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return std::nullopt;
    return static_cast<Kind>(it->second.index());
}

}  // namespace engine
