#include "engine/store/Store.h"

#include <algorithm>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Long enough to ride out a tool reading the file, short enough not to freeze a frame for long.
constexpr int kBusyTimeoutMs = 100;
// How many ".corrupt.N" names to try before giving up on moving a bad file aside.
constexpr int kMaxCorruptCopies = 1000;

constexpr const char* kTypeNames[] = {"int", "float", "string"};  // by Kind / Value index

// One line on stderr, always: the game's own log is switched off in play, and a lost save must show.
// Line breaks inside (from SQLite's messages or a key) become spaces so it stays one line.
void Warn(std::string line) {
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    std::fprintf(stderr, "pipeskate: %s\n", line.c_str());
}

bool IsReadOnlyError(int rc) {
    return (rc & 0xff) == SQLITE_READONLY;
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

// Runs a statement whose rows do not matter; false and reason on error.
bool Exec(sqlite3* db, const char* sql, std::string& reason) {
    Statement statement(db, sql);
    while (statement.Step()) {
    }
    if (!statement.Failed()) return true;
    reason = sqlite3_errmsg(db);
    return false;
}

// True when the entries table has exactly the columns this store creates, in order.
bool HasEntriesColumns(sqlite3* db, std::string& reason) {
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
    if (info.Failed()) {
        reason = sqlite3_errmsg(db);
        return false;
    }
    if (same && count == std::size(kColumns)) return true;
    reason = "its entries table is not entries(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)";
    return false;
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
    return std::unique_ptr<Store>(new Store());
}

std::unique_ptr<Store> Store::OpenFile(const fs::path& dbFile) {
    std::unique_ptr<Store> store(new Store());
    store->m_path = dbFile;
    try {
        std::string reason;
        if (!store->OpenDatabase(reason)) store->MoveAsideAndStartFresh(reason);
    } catch (const std::exception& e) {
        // Only allocation can throw here; run from memory rather than fail the start-up.
        store->CloseDatabase();
        store->m_entries.clear();
        store->m_pending.clear();
        store->m_failing = true;
        Warn("save file " + dbFile.string() + " could not be opened (" + e.what() +
             "); changes will not be saved this run");
    }
    return store;
}

Store::~Store() {
    // The game flushes after every write; this catches what a tool or a test left pending.
    if (!Flush()) {
        Warn("closing save file " + m_path.string() + " with " + std::to_string(m_pending.size()) +
             " unsaved changes");
    }
    CloseDatabase();
}

bool Store::OpenDatabase(std::string& reason) {
    std::error_code ec;
    if (m_path.has_parent_path()) fs::create_directories(m_path.parent_path(), ec);  // failure shows below
    if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        reason = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
        CloseDatabase();
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);

    // The journal switch is the first read of the file, so "not a database" shows here. A read-only file
    // keeps its mode: it is still readable, and Flush reports that it cannot write.
    std::string journalError;
    if (!Exec(m_db, "PRAGMA journal_mode=WAL", journalError) &&
        !IsReadOnlyError(sqlite3_extended_errcode(m_db))) {
        reason = journalError;
        return false;
    }
    if (!Exec(m_db, "PRAGMA synchronous=FULL", reason)) return false;

    // The whole-table read below would miss a broken key index, which would let keys double up later.
    Statement check(m_db, "PRAGMA quick_check");
    std::string verdict = check.Step() ? check.Text(0) : std::string();
    if (check.Failed()) {
        reason = sqlite3_errmsg(m_db);
        return false;
    }
    if (verdict != "ok") {
        reason = "integrity check failed: " + verdict;
        return false;
    }

    Statement objects(m_db,
                      "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    bool any = false, hasEntries = false;
    while (objects.Step()) {
        any = true;
        hasEntries = hasEntries || (objects.Text(0) == "table" && objects.Text(1) == "entries");
    }
    if (objects.Failed()) {
        reason = sqlite3_errmsg(m_db);
        return false;
    }
    if (!any) {
        // A new (or empty) database. On a read-only one there is nothing to load; Flush reports the rest.
        std::string createError;
        if (!Exec(m_db, "CREATE TABLE entries(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)",
                  createError) &&
            !IsReadOnlyError(sqlite3_extended_errcode(m_db))) {
            reason = createError;
            return false;
        }
        return true;
    }
    if (!hasEntries) {
        reason = "it holds other tables and no entries table";
        return false;
    }
    return HasEntriesColumns(m_db, reason) && LoadEntries(reason);
}

bool Store::LoadEntries(std::string& reason) {
    Statement rows(m_db, "SELECT key, type, value FROM entries");
    while (rows.Step()) {
        // Storage classes first: reading a column as text may convert it and blur its class.
        const int keyStorage = rows.Type(0);
        const int storage = rows.Type(2);
        const std::string key = rows.Text(0);
        const std::string type = rows.Text(1);
        std::string skip;  // why this row is left out; empty when it loads
        if (keyStorage != SQLITE_TEXT) {
            skip = "the key is not text";
        } else if (type == kTypeNames[0]) {
            sqlite3_int64 v = rows.Int(2);
            if (storage != SQLITE_INTEGER) {
                skip = "an int whose value is not an integer";
            } else if (v < std::numeric_limits<std::int32_t>::min() ||
                       v > std::numeric_limits<std::int32_t>::max()) {
                skip = "an int outside the 32-bit range";
            } else {
                m_entries[key] = static_cast<std::int32_t>(v);
            }
        } else if (type == kTypeNames[1]) {
            double v = rows.Real(2);
            if (storage == SQLITE_NULL) {
                // SQLite stores a NaN as NULL; this is how a written NaN comes back.
                m_entries[key] = std::numeric_limits<float>::quiet_NaN();
            } else if (storage != SQLITE_FLOAT) {
                skip = "a float whose value is not a real";
            } else if (std::isfinite(v) &&
                       std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
                skip = "a float outside the 32-bit range";
            } else {
                m_entries[key] = static_cast<float>(v);
            }
        } else if (type == kTypeNames[2]) {
            if (storage != SQLITE_TEXT) {
                skip = "a string whose value is not text";
            } else {
                m_entries[key] = rows.Text(2);
            }
        } else {
            skip = "unknown type \"" + type + "\"";
        }
        if (!skip.empty()) {
            Warn("save file " + m_path.string() + ": skipping entry \"" + key + "\" (" + skip + ")");
        }
    }
    if (!rows.Failed()) return true;
    reason = sqlite3_errmsg(m_db);
    m_entries.clear();
    m_pending.clear();
    return false;
}

void Store::MoveAsideAndStartFresh(const std::string& reason) {
    // A close would otherwise fold the -wal into the bad file, or delete it when SQLite cannot read it.
    if (m_db != nullptr)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    CloseDatabase();
    m_entries.clear();
    m_pending.clear();
    const std::string what = "save file " + m_path.string() + " is not readable (" + reason + ")";
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(m_path, ec))) {
        // Nothing to move: the file could not even be created (a missing or read-only folder).
        m_failing = true;
        Warn(what + "; changes will not be saved this run");
        return;
    }
    fs::path target = FreeCorruptName(m_path);
    if (target.empty()) {
        m_failing = true;
        Warn(what + "; no free name to move it to, changes will not be saved this run");
        return;
    }
    // Side files keep SQLite's naming (x.corrupt-wal), so the moved copy still opens with its log. They
    // must leave too: a stale -wal next to the fresh file would be replayed into it.
    for (const char* side : {"", "-wal", "-shm"}) {
        fs::path from = m_path, to = target;
        from += side;
        to += side;
        if (*side != '\0' && !fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, to, ec);
        if (ec) {
            m_failing = true;
            Warn(what + "; could not move " + from.string() + " aside (" + ec.message() +
                 "), changes will not be saved this run");
            return;
        }
    }
    std::string freshError;
    if (!OpenDatabase(freshError)) {
        CloseDatabase();
        m_entries.clear();
        m_pending.clear();
        m_failing = true;
        Warn(what + "; moved to " + target.string() + ", but a fresh file failed too (" + freshError +
             "), changes will not be saved this run");
        return;
    }
    Warn(what + "; moved to " + target.string() + ", starting from defaults");
}

void Store::CloseDatabase() noexcept {
    sqlite3_finalize(m_upsert);
    m_upsert = nullptr;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

int Store::GetInt(std::string_view key, int def) const noexcept {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return def;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v != nullptr ? *v : def;
}

float Store::GetFloat(std::string_view key, float def) const noexcept {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return def;
    const auto* v = std::get_if<float>(&it->second);
    return v != nullptr ? *v : def;
}

std::string Store::GetString(std::string_view key, std::string_view def) const noexcept {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return std::string(def);
    const auto* v = std::get_if<std::string>(&it->second);
    return v != nullptr ? *v : std::string(def);
}

template <class T>
void Store::Set(std::string_view key, T&& value) noexcept {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        it = m_entries.emplace(std::string(key), std::forward<T>(value)).first;
    } else {
        it->second = std::forward<T>(value);
    }
    // Every write is flushed at once, so the list is short: a scan beats a second index, and a key
    // written before allocates nothing.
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
    if (m_pending.empty()) return true;
    if (m_path.empty()) {
        m_pending.clear();  // a memory store has nowhere else to put them
        return true;
    }
    if (m_db == nullptr) return false;  // the open already warned that nothing is saved this run
    std::string reason;
    if (WritePending(reason)) {
        m_pending.clear();
        m_failing = false;
        return true;
    }
    // The game flushes on every write; one line per run of failures keeps a full disk from flooding stderr.
    if (!m_failing) {
        Warn("could not save to " + m_path.string() + " (" + reason + "); keeping " +
             std::to_string(m_pending.size()) + " changes in memory, will retry on the next save");
    }
    m_failing = true;
    return false;
}

bool Store::WritePending(std::string& reason) {
    if (m_upsert == nullptr &&
        sqlite3_prepare_v3(m_db, "INSERT OR REPLACE INTO entries(key, type, value) VALUES(?1, ?2, ?3)", -1,
                           SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(m_db);
        return false;
    }
    // IMMEDIATE takes the write lock up front, so a busy file fails here and not halfway through.
    bool ok = Exec(m_db, "BEGIN IMMEDIATE", reason);
    for (auto pending = m_pending.begin(); ok && pending != m_pending.end(); ++pending) {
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
        ok = sqlite3_step(m_upsert) == SQLITE_DONE;
        if (!ok) reason = sqlite3_errmsg(m_db);
        sqlite3_reset(m_upsert);
        sqlite3_clear_bindings(m_upsert);
    }
    ok = ok && Exec(m_db, "COMMIT", reason);
    // A failed COMMIT (busy, full disk) can leave the transaction open; SQLite may also have ended it.
    if (!ok && sqlite3_get_autocommit(m_db) == 0) {
        std::string ignored;
        Exec(m_db, "ROLLBACK", ignored);
    }
    return ok;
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
