/*
 * Takes turns on a folder through flock on a descriptor that the PackLock owns: closing it, in the
 * destructor or before a move assignment overwrites it, gives the lock up, and -1 means none is
 * held.
 */
#include "assets/pack_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "assets/content_packer.hpp"

namespace Core::FS {

PackLock& PackLock::operator=(PackLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        waited_ = other.waited_;
        other.fd_ = -1;
    }
    return *this;
}

PackLock::~PackLock() {
    if (fd_ >= 0) ::close(fd_);
}

PackLock PackLock::Acquire(const std::filesystem::path& folder, const std::function<void()>& waiting) {
    const std::filesystem::path file = folder / FILE_NAME;
    PackLock lock;
    // O_CLOEXEC keeps programs started by this process from inheriting the descriptor and holding
    // the lock on; O_NOFOLLOW refuses a symbolic link.
    lock.fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (lock.fd_ < 0)
        throw PackException(file.string() + ": cannot make the build's lock file: " + std::strerror(errno));
    if (::flock(lock.fd_, LOCK_EX | LOCK_NB) == 0) return lock;
    if (errno != EWOULDBLOCK)
        throw PackException(file.string() + ": cannot lock the output folder: " + std::strerror(errno));
    lock.waited_ = true;
    if (waiting) waiting();
    // A signal can interrupt the blocking wait with EINTR, so only other errors end it.
    while (::flock(lock.fd_, LOCK_EX) != 0) {
        if (errno != EINTR)
            throw PackException(file.string() + ": cannot lock the output folder: " + std::strerror(errno));
    }
    return lock;
}

}  // namespace Core::FS
