// Real faults for save tests: a small tmpfs (a disk that fills up), a folder mounted read-only, a file
// the kernel refuses to change, and another process holding a SQLite lock. Tests run as root, where
// file modes do not stop writes, so these use mounts and file attributes instead.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace test {

/// A tmpfs of a given size mounted on a fresh folder, unmounted and removed at the end.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    /// Empty when mounted; else why not (the test should skip with it).
    const std::string& Error() const { return m_error; }
    const std::filesystem::path& Path() const { return m_path; }
    /// Fills every free byte with a file "fill"; Free() removes it again.
    void Fill() const;
    void Free() const;
    /// Remounts the disk read-only (true) or writable (false); false when the remount fails.
    bool SetReadOnly(bool readOnly) const;

private:
    std::filesystem::path m_path;
    std::string m_error;
    bool m_mounted = false;
};

/// Sets or clears the immutable attribute of a file (chattr +i / -i); false when it cannot.
bool SetImmutable(const std::filesystem::path& file, bool immutable);

/// How a LockHolder holds a SQLite file.
enum class LockKind {
    RollbackReader,  // the file in rollback-journal mode, a read transaction open
    ExclusiveMode,   // locking_mode=EXCLUSIVE after a write: nobody else may even read
    Writer,          // a write transaction open (BEGIN IMMEDIATE)
};

/// A child process that opens its own SQLite connection to a file and holds a lock on it. The
/// constructor returns once the lock is held.
class LockHolder {
public:
    /// holdMs > 0: the child lets go by itself after that many milliseconds; 0: at Release().
    LockHolder(const std::filesystem::path& file, LockKind kind, int holdMs);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    /// True when the child took the lock.
    bool Held() const { return m_held; }
    /// Makes the child let go and waits for it to end.
    void Release();

private:
    pid_t m_pid = -1;
    int m_release = -1;  // write end; closing it tells the child to let go
    bool m_held = false;
};

}  // namespace test
