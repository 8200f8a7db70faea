#include "content/bundle_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "content/bundle_format.hpp"

namespace Engine {

namespace {

// Larger than a script's bundle, so that one read takes the whole file.
constexpr std::size_t kBufferBytes = 64 * 1024;
// A buffer grown for a rare large bundle is not kept for the small ones after it.
constexpr std::size_t kKeptBufferBytes = 256 * 1024;
// A bundle holds its one asset and a short table: far below the largest asset.
constexpr std::uint64_t kMaxBundleBytes = BundleFormat::kMaxEntrySize + (1u << 20);

// One read, retried when a signal interrupted it before any byte; the count, or -1.
ssize_t ReadOnce(int fd, std::uint8_t* into, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, into, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

}  // namespace

BundleFolder::~BundleFolder() {
    if (fd_ >= 0) ::close(fd_);
}

void BundleFolder::Reserve(std::size_t size, std::size_t keep) {
    if (size <= capacity_) return;
    auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    if (keep > 0) std::memcpy(grown.get(), buffer_.get(), keep);
    buffer_ = std::move(grown);
    capacity_ = size;
}

std::optional<std::span<const std::uint8_t>> BundleFolder::ReadBundleFile(const std::string& fileName,
                                                                          std::string& error) {
    if (!tried_) {
        tried_ = true;
        fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd_ < 0) {
        error = "cannot open the folder " + path_;
        return std::nullopt;
    }
    // O_NONBLOCK: a FIFO in the folder must not hold the open until a writer comes (it then reads as
    // empty). Reads of a regular file never return EAGAIN.
    const int fd = ::openat(fd_, fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    if (capacity_ > kKeptBufferBytes) {
        buffer_.reset();
        capacity_ = 0;
    }
    Reserve(kBufferBytes, 0);
    // A small bundle comes whole in one read, without asking its size first; only a file that fills the
    // buffer is looked at, as it may be large, or a device that never ends.
    ssize_t n = ReadOnce(fd, buffer_.get(), capacity_);
    std::size_t got = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (n >= 0 && got == capacity_) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
            static_cast<std::uint64_t>(st.st_size) > kMaxBundleBytes) {
            error = S_ISREG(st.st_mode) ? "larger than the limit for a bundle" : "not a regular file";
            ::close(fd);
            return std::nullopt;
        }
        Reserve(static_cast<std::size_t>(st.st_size), got);
        while (n > 0 && got < capacity_) {
            n = ReadOnce(fd, buffer_.get() + got, capacity_ - got);
            if (n > 0) got += static_cast<std::size_t>(n);
        }
    }
    if (n < 0) error = std::strerror(errno);
    ::close(fd);
    if (n < 0) return std::nullopt;
    return std::span<const std::uint8_t>(buffer_.get(), got);
}

bool BundleFolder::ReadTextEntry(const std::string& bundleName, std::string_view entryName,
                                 std::vector<std::uint8_t>& out, std::string& error) {
    const auto file = ReadBundleFile(bundleName, error);
    if (!file) return false;
    auto table = ParseBundleTable(*file, error);
    if (!table) return false;
    const auto& entries = table->entries;
    if (std::any_of(entries.begin(), entries.end(),
                    [](const BundleEntry& e) { return e.type == AssetType::Scene; })) {
        error = "holds a scene";
        return false;
    }
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const BundleEntry& e) { return e.name == entryName; });
    if (entry == entries.end() || entry->type != AssetType::Text) {
        error = "no text entry named '" + std::string(entryName) + "'";
        return false;
    }
    return ReadBundleEntry(*file, *entry, out, error);
}

}  // namespace Engine
