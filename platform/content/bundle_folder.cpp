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
constexpr std::size_t kKeptBufferBytes = 256 * 1024;
}  // namespace

BundleFolder::~BundleFolder() {
    if (fd_ >= 0) ::close(fd_);
}

bool BundleFolder::ReadFile(const std::string& fileName, std::uint64_t maxBytes,
                            std::vector<std::uint8_t>& bytes, std::string& error) {
    bytes.clear();
    if (!tried_) {
        tried_ = true;
        fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd_ < 0) {
        error = "cannot open the folder " + path_;
        return false;
    }
    // O_NONBLOCK: a FIFO in the folder must not hold the open until a writer comes; the fstat below
    // then turns it away. Reads of a regular file never return EAGAIN.
    const int fd = ::openat(fd_, fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        error = S_ISREG(st.st_mode) ? "larger than the limit" : "not a regular file";
        ::close(fd);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);  // a file that shrank meanwhile reads as truncated
    ::close(fd);
    return true;
}

bool BundleFolder::ReadTextEntry(const std::string& bundleName, std::string_view entryName,
                                 std::vector<std::uint8_t>& out, std::string& error) {
    // A bundle holds its one asset and a short table: far below the largest asset.
    if (!ReadFile(bundleName, BundleFormat::kMaxEntrySize + (1u << 20), file_, error)) return false;
    auto table = ParseBundleTable(file_, error);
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
    const bool read = ReadBundleEntry(file_, *entry, out, error);
    // The buffer is kept for the next small bundle, not for the memory of a rare large one.
    if (file_.capacity() > kKeptBufferBytes) std::vector<std::uint8_t>().swap(file_);
    return read;
}

}  // namespace Engine
