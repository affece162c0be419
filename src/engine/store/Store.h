#pragma once

// The platform's persistent key-value store: typed entries by text key, kept in memory and written to a
// SQLite file on Flush.
//
// Every entry lives in memory from open to close, so reads never touch the disk. A write changes the
// in-memory entry at once and marks its key pending; Flush writes all pending keys in one transaction.
// The file holds one table, entries(key TEXT PRIMARY KEY, type TEXT NOT NULL, value), type being "int",
// "float" or "string"; it runs in WAL mode with synchronous=FULL, so a committed flush survives a crash.
//
// Bad save data is outside input, never a reason to stop: a file that is not a database or has the wrong
// shape is moved aside (".corrupt") and the store starts empty; a single bad row is skipped. Either way one
// warning line goes to stderr. No exception leaves this class; running out of memory ends the program.
// Single-threaded: call it from the main thread only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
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

    /// Opens or creates the database at dbFile (parent folders are created) and loads every entry. A file
    /// that cannot be used is moved to dbFile + ".corrupt" (or ".corrupt.1", ".corrupt.2", ... so an older
    /// one is never overwritten) and a fresh database takes its place. If not even a fresh file can be made,
    /// the store runs from memory and every Flush reports false. Never returns null.
    static std::unique_ptr<Store> OpenFile(const std::filesystem::path& dbFile);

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
    /// and a warning goes to stderr, once per run of failures. Nothing pending: returns true at once.
    bool Flush() noexcept;

    /// True when key has an entry of any kind.
    bool HasKey(std::string_view key) const noexcept;
    /// The kind of key's entry, none when there is no entry.
    std::optional<Kind> KindOf(std::string_view key) const noexcept;
    /// How many entries are written but not yet flushed.
    std::size_t PendingCount() const noexcept { return m_pending.size(); }

private:
    using Value = std::variant<std::int32_t, float, std::string>;  // index order matches Kind

    Store();
    template <class T>
    void Set(std::string_view key, T&& value) noexcept;
    bool OpenDatabase(std::string& reason);
    bool LoadEntries(std::string& reason);
    bool WritePending(std::string& reason);
    void CloseDatabase() noexcept;
    void MoveAsideAndStartFresh(const std::string& reason);

    std::filesystem::path m_path;                         // empty for a memory store
    sqlite3* m_db = nullptr;                              // null for a memory store or a failed file
    sqlite3_stmt* m_upsert = nullptr;                     // INSERT OR REPLACE of one entry
    std::map<std::string, Value, std::less<>> m_entries;  // committed and pending values alike
    // Keys written since the last good flush, each once: the map's own keys, which stay put (entries
    // are only ever dropped all at once, with this list).
    std::vector<const std::string*> m_pending;
    bool m_failing = false;  // last flush failed; warned already
};

}  // namespace engine
