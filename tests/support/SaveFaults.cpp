/*
 * Produces storage failures through the kernel and SQLite themselves. The disk and attribute
 * helpers act on mounts and inode flags. The lock holder forks a child and talks to it over two
 * pipes: one carries the child's answer about the lock, the other tells it by end of file to let
 * go.
 */
#include "support/SaveFaults.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

namespace test {

namespace fs = std::filesystem;

SmallDisk::SmallDisk(std::size_t bytes) {
    static std::atomic<int> counter{0};
    m_path = fs::temp_directory_path() /
             ("pipeskate-disk-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(m_path);
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", m_path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        m_error = "cannot mount a tmpfs here (" + std::string(std::strerror(errno)) + ")";
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk() {
    // A lazy unmount succeeds even while files on the disk are still open. It comes before
    // remove_all so that the mount point itself can be deleted.
    if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

void SmallDisk::Fill() const {
    std::ofstream fill(m_path / "fill", std::ios::binary | std::ios::app);
    const std::vector<char> block(512, 'f');
    // Flushing after each block makes a full disk show up as a stream failure here, instead of
    // leaving bytes in the buffer.
    while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
    }
    // A short last write may leave a partial block free; single bytes take the rest.
    std::ofstream rest(m_path / "fill", std::ios::binary | std::ios::app);
    while (rest.put('f') && rest.flush()) {
    }
}

void SmallDisk::Free() const {
    std::error_code ec;
    fs::remove(m_path / "fill", ec);
}

bool SmallDisk::SetReadOnly(bool readOnly) const {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", m_path.c_str(), "tmpfs", flags, nullptr) == 0;
}

bool SetImmutable(const fs::path& file, bool immutable) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int attributes = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &attributes) == 0;
    if (ok) {
        // Changes one bit of the flags just read, so the file's other attributes survive.
        attributes = immutable ? (attributes | FS_IMMUTABLE_FL) : (attributes & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &attributes) == 0;
    }
    ::close(fd);
    return ok;
}

namespace {

// In the child: takes the lock; true when it holds it.
bool TakeLock(sqlite3* db, LockKind kind) {
    auto exec = [db](const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    switch (kind) {
        case LockKind::RollbackReader:
            // BEGIN alone takes no lock in SQLite; the SELECT starts the read, and the open
            // transaction then keeps the shared lock.
            return exec("PRAGMA journal_mode=DELETE") && exec("BEGIN") &&
                   exec("SELECT count(*) FROM entries");
        case LockKind::ExclusiveMode:
            // With this locking mode the connection keeps its file lock after COMMIT, so no
            // transaction has to stay open.
            return exec("PRAGMA locking_mode=EXCLUSIVE") && exec("BEGIN EXCLUSIVE") &&
                   exec("SELECT count(*) FROM entries") && exec("COMMIT");
        case LockKind::Writer:
            return exec("BEGIN IMMEDIATE");
    }
    return false;
}

}  // namespace

LockHolder::LockHolder(const fs::path& file, LockKind kind, int holdMs) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(release) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    m_pid = ::fork();
    // The child must close its copy of the release pipe's write end, or its own read below would
    // never see end of file.
    if (m_pid == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        sqlite3* db = nullptr;
        const bool held = sqlite3_open(file.c_str(), &db) == SQLITE_OK && TakeLock(db, kind);
        const char answer = held ? 'y' : 'n';
        // Sent after the lock attempt, whether it worked or not, because the parent's constructor
        // blocks until this byte arrives.
        if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
        if (holdMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));  // the other program's own pace
        } else {
            char byte;
            // Nothing is ever written to this pipe; read returns 0 once the parent closes its end,
            // which ends the loop.
            while (::read(release[0], &byte, 1) > 0) {
            }
        }
        sqlite3_close(db);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    m_release = release[1];
    char answer = 'n';
    // If the child dies before answering, read returns 0 because the parent has closed its own
    // write end, and m_held stays false.
    if (m_pid > 0 && ::read(ready[0], &answer, 1) == 1) m_held = answer == 'y';
    ::close(ready[0]);
}

// Resetting both fields to -1 makes a second call harmless, so the destructor can follow an
// explicit Release(). With holdMs above 0 the child isn't listening to the pipe, so waitpid lasts
// until its sleep is over.
void LockHolder::Release() {
    if (m_release >= 0) ::close(m_release);
    m_release = -1;
    if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

LockHolder::~LockHolder() {
    Release();
}

}  // namespace test
