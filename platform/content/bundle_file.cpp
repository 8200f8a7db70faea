/*
 * Loads a whole file for reading and owns the memory behind it. Open chooses by size between a
 * heap buffer and a private mapping, and uses neither for an empty file, as mmap refuses a zero
 * length. FromBytes wraps a string already in memory. At most one holder is in use at a time, and
 * size_ counts the bytes of whichever it is.
 */
#include "content/bundle_file.hpp"

#include "base/file_util.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace Engine {

namespace {
constexpr std::uint64_t kMapThreshold = 64 * 1024;
}  // namespace

std::optional<BundleFile> BundleFile::Open(const std::string& path, std::string& error) {
    std::uint64_t fileSize = 0;
    const int fd = OpenRegularFile(path.c_str(), fileSize, error);
    if (fd < 0) return std::nullopt;
    std::optional<BundleFile> file(BundleFile{});
    if (fileSize > 0 && fileSize < kMapThreshold) {
        // Mapping and unmapping a small file costs more than one read into memory. The buffer is not
        // zeroed first: only the bytes read are ever looked at.
        const auto size = static_cast<std::size_t>(fileSize);
        file->buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, file->buffer_.get() + got, size - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        file->size_ = got;  // a file that shrank meanwhile reads as truncated
    } else if (fileSize > 0) {
        void* p = ::mmap(nullptr, static_cast<std::size_t>(fileSize), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            error = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        // A mapping outlives its descriptor, so fd can be closed below.
        file->mapping_ = p;
        file->size_ = static_cast<std::size_t>(fileSize);
    }
    ::close(fd);
    return file;
}

BundleFile BundleFile::FromBytes(std::string bytes) {
    BundleFile file;
    // Taken before the move, after which the size of `bytes` is unspecified.
    file.size_ = bytes.size();
    file.owned_ = std::move(bytes);
    return file;
}

// Clearing the source's mapping_ keeps its destructor from unmapping pages this object now owns.
BundleFile::BundleFile(BundleFile&& other) noexcept
    : size_(std::exchange(other.size_, 0)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      buffer_(std::move(other.buffer_)),
      owned_(std::move(other.owned_)) {}

BundleFile::~BundleFile() {
    if (mapping_) ::munmap(mapping_, size_);
}

}  // namespace Engine
