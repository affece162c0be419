#pragma once

// The platform's persistent key-value store: typed entries by text key, kept in memory and written to a
// SQLite file on Flush.
//
// Every entry lives in memory from open to close, so reads never touch the disk. A write changes the
// in-memory entry at once and marks its key pending; Flush writes all pending keys in one transaction.
// The file holds one table, entries(key TEXT PRIMARY KEY, type TEXT NOT NULL, value), type being "int",
// "float" or "string"; it runs in WAL mode with synchronous=FULL, so a committed flush survives a crash.
//
// Bad save data is outside input, never a reason to stop, and a readable file is the player's progress:
// - damaged (SQLite says it is not a database, or the integrity check fails, or it is not this store's
//   table): moved aside (".corrupt") and the store starts empty;
// - busy (another program holds a lock past the busy timeout): the store runs on what it could read and
//   writes nothing this run, leaving the file as it is;
// - not writable (full disk, read-only file or folder): the loaded values and every write stay in memory,
//   and each Flush tries the file again;
// - a single bad row, or an entry read as another kind than it holds: skipped, naming the key.
// Each of these is one warning line on stderr. No exception leaves this class; running out of memory
// ends the program. Single-threaded: call it from the main thread only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Store {
public:
    /// The kind of an entry; each kind reads only through its own getter.
    enum class Kind { Int, Float, String };

    /// A store with no file at all: Flush succeeds and clears the pending set. For tests and tools.
    static std::unique_ptr<Store> OpenMemory();

    /// How long an open or a flush waits for another program's lock on the file, in milliseconds.
    static constexpr int kBusyTimeoutMs = 3000;

    /// Opens or creates the database at dbFile (parent folders are created) and loads every entry. A
    /// damaged file is moved to dbFile + ".corrupt" (or ".corrupt.1", ".corrupt.2", ... so an older one is
    /// never overwritten) and a fresh database takes its place; busy and unwritable files are left alone
    /// (see above). busyTimeoutMs: how long to wait for a lock (0 or more). Never returns null.
    static std::unique_ptr<Store> OpenFile(const std::filesystem::path& dbFile,
                                           int busyTimeoutMs = kBusyTimeoutMs);

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// Flushes what is still pending, so a clean exit loses nothing, then closes the file.
    ~Store();

    /// The integer under key, or def when there is none or the entry is of another kind.
    int GetInt(std::string_view key, int def) const noexcept;
    /// The float under key, or def when there is none or the entry is of another kind.
    float GetFloat(std::string_view key, float def) const noexcept;
    /// The text under key, or def when there is none or the entry is of another kind.
    std::string GetString(std::string_view key, std::string_view def) const noexcept;

    /// Sets key to an integer entry (replacing an entry of any kind); on disk after the next Flush.
    void SetInt(std::string_view key, std::int32_t value) noexcept;
    /// Sets key to a float entry (replacing an entry of any kind); on disk after the next Flush.
    void SetFloat(std::string_view key, float value) noexcept;
    /// Sets key to a text entry (replacing an entry of any kind); on disk after the next Flush.
    void SetString(std::string_view key, std::string_view value) noexcept;

    /// Writes every pending entry in one transaction. True when nothing is pending afterwards. On failure
    /// (disk full, read-only file, locked by another process) the pending entries stay for the next call
    /// and a warning goes to stderr, once per run of failures. Nothing pending: returns true at once. A
    /// store that writes nothing this run (see SavesThisRun) returns false.
    bool Flush() noexcept;

    /// False when this run's changes never reach the file: it was locked or unreadable at open, or a
    /// memory store. A store waiting for a full disk or a read-only file to take writes again is true.
    bool SavesThisRun() const noexcept { return m_saving != Saving::Off; }

    /// True when key has an entry of any kind.
    bool HasKey(std::string_view key) const noexcept;
    /// The kind of key's entry, none when there is no entry.
    std::optional<Kind> KindOf(std::string_view key) const noexcept;
    /// How many entries are written but not yet flushed.
    std::size_t PendingCount() const noexcept { return m_pending.size(); }

    /// What stood between the store and its file in one step; defined and used inside the store only.
    struct Problem;

private:
    using Value = std::variant<std::int32_t, float, std::string>;  // index order matches Kind

    // Where this run's writes go.
    enum class Saving {
        Writing,   // an open read-write connection
        Retrying,  // the file took no writes at open; each Flush connects again
        Off,       // nothing is written this run (a memory store, or a locked or unreadable file)
    };
    Store();
    template <class T>
    void Set(std::string_view key, T&& value) noexcept;
    template <class T>
    T Get(std::string_view key, T def) const noexcept;
    bool FlushWaiting(int busyTimeoutMs) noexcept;
    void Open();
    void Settle(const Problem& problem, bool mayMoveAside);
    Problem Connect(const std::string& uri, int flags);
    Problem ConnectAndLoad(const std::string& uri, int flags);
    Problem LoadReadOnly();
    Problem CheckAndLoad(bool create);
    Problem LoadEntries();
    Problem Reconnect();
    Problem WritePending();
    void CloseDatabase() noexcept;
    void MoveAsideAndStartFresh(const std::string& reason);

    std::filesystem::path m_path;  // empty for a memory store
    int m_busyTimeoutMs = kBusyTimeoutMs;
    sqlite3* m_db = nullptr;                              // null unless Writing (or inside an open)
    sqlite3_stmt* m_upsert = nullptr;                     // INSERT OR REPLACE of one entry
    std::map<std::string, Value, std::less<>> m_entries;  // committed and pending values alike
    // Keys written since the last good flush, each once: the map's own keys, which stay put (entries
    // are only ever dropped all at once, with this list). A scan beats a second index on a list this
    // short, and a key written before allocates nothing.
    std::vector<const std::string*> m_pending;
    std::set<std::string, std::less<>> m_fromFile;            // keys still holding the value read at open
    mutable std::set<std::string, std::less<>> m_kindWarned;  // keys already named for a wrong kind
    bool m_loaded = false;                                    // the file's entries are all in m_entries
    Saving m_saving = Saving::Writing;
    bool m_failing = false;  // last flush failed; warned already
};

}  // namespace engine
