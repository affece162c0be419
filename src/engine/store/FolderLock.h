#pragma once

// One owner at a time for a save folder: an advisory lock (flock) on a file in it. The kernel drops the
// lock when its process ends in any way, so a crashed game never keeps the next one out.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class FolderLock {
public:
    /// The lock file's name inside the folder.
    static constexpr std::string_view kFileName = "save.lock";

    enum class State {
        Held,    // this process owns the folder until the lock is destroyed
        InUse,   // another process owns it
        NoLock,  // no lock file could be had (a read-only folder without one, a full disk): no owner at all
    };

    /// Takes the lock on folder/save.lock without waiting, making the folder and the file as needed.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State GetState() const { return m_state; }
    /// Why there is no lock (State::NoLock), in the system's words; empty otherwise.
    const std::string& Reason() const { return m_reason; }

private:
    int m_fd = -1;
    State m_state = State::NoLock;
    std::string m_reason;
};

}  // namespace engine
