#include "assets/atomic_write.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace Core::FS {

std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    static std::atomic<unsigned> serial{0};
    std::filesystem::path temp = file;
    temp += "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + std::string(TEMPORARY_SUFFIX);
    // errno is taken at once: the clean-up calls below may change it.
    const auto failed = [&](int fd) {
        const std::string reason = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return reason;
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return failed(-1);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(fd);
        done += static_cast<std::size_t>(n);
    }
    // A full disk may show only when the data is flushed at close.
    if (::close(fd) != 0) return failed(-1);
    if (::rename(temp.c_str(), file.c_str()) != 0) return failed(-1);
    return {};
}

}  // namespace Core::FS
