#pragma once

#include <filesystem>
#include <functional>

namespace Core::FS {

// Holds the lock of an output folder for as long as it lives, so that two content builds into one
// folder (two `kestrune run` of one game at once, say) take turns instead of mixing their bundles. A
// lock on a file in the folder (".pack-lock"), released by the system however the holder ends.
class PackLock {
  public:
    PackLock() = default;
    PackLock(PackLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    PackLock& operator=(PackLock&& other) noexcept;
    ~PackLock();

    // Waits for the lock of `folder` (which must exist); `waiting` is called first when another build
    // holds it. Throws PackException when the lock file cannot be made.
    static PackLock Acquire(const std::filesystem::path& folder, const std::function<void()>& waiting);

    explicit operator bool() const noexcept { return fd_ >= 0; }
    bool Waited() const noexcept { return waited_; }

    static constexpr const char* FILE_NAME = ".pack-lock";

  private:
    int fd_ = -1;
    bool waited_ = false;
};

}  // namespace Core::FS
