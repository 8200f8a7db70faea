#include "base/file_util.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "a special file";
}

}  // namespace

int OpenRegularFile(const char* file, std::uint64_t& size, std::string& error) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. On a regular file the flag
    // changes nothing (reads of regular files never return EAGAIN), so it stays set rather than costing
    // two more system calls per file.
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a directory"
                                    : std::string("not a regular file (") + KindOf(st.st_mode) + ")";
        ::close(fd);
        return -1;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

int OpenRegularFile(const std::filesystem::path& file, std::uint64_t& size, std::string& error) {
    return OpenRegularFile(file.c_str(), size, error);
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::uint64_t maxBytes,
                                           std::string& error) {
    std::uint64_t size = 0;
    const int fd = OpenRegularFile(file, size, error);
    if (fd < 0) return std::nullopt;
    if (size > maxBytes) {
        error = "larger than the limit of " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // The file may have grown since fstat: read on, still within the limit.
            if (bytes.size() >= maxBytes) {
                char probe;
                const ssize_t n = ::read(fd, &probe, 1);
                if (n > 0) {
                    error = "larger than the limit of " + std::to_string(maxBytes) + " bytes";
                    ::close(fd);
                    return std::nullopt;
                }
                break;
            }
            bytes.resize(std::min<std::uint64_t>(maxBytes, bytes.size() + 4096));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

}  // namespace Engine
