/*
 * Opens a whole file as one read-only byte range, choosing between two kinds of storage by size.
 * Files below the threshold are read into `owned_`, larger ones are mapped, and FromBytes adopts
 * bytes already in memory. In each case `data_` and `size_` describe the result. An empty file
 * takes neither branch and gives a valid object with no bytes.
 */
#include "engine/bundle_file.hpp"

#include "engine/file_util.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine {

namespace {
constexpr off_t kMapThreshold = 64 * 1024;
}  // namespace

std::unique_ptr<BundleFile> BundleFile::Open(const std::string& path, std::string& error) {
    std::uint64_t fileSize = 0;
    const int fd = OpenRegularFile(path, fileSize, error);
    if (fd < 0) return nullptr;
    struct stat st {};
    st.st_size = static_cast<off_t>(fileSize);
    std::unique_ptr<BundleFile> file(new BundleFile());
    if (st.st_size > 0 && st.st_size < kMapThreshold) {
        // Mapping and unmapping a small file costs more than one read into memory.
        file->owned_.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < file->owned_.size()) {
            const ssize_t n = ::read(fd, file->owned_.data() + got, file->owned_.size() - got);
            // A signal may interrupt the read before any byte arrives; that is retried, while a
            // zero return means end of file.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        file->owned_.resize(got);  // a file that shrank meanwhile reads as truncated
        file->data_ = reinterpret_cast<const std::uint8_t*>(file->owned_.data());
        file->size_ = got;
    } else if (st.st_size > 0) {
        void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            error = std::strerror(errno);
            ::close(fd);
            return nullptr;
        }
        // The mapping outlives the descriptor closed below. `size_` doubles as the length the
        // destructor passes to munmap.
        file->mapping_ = p;
        file->data_ = static_cast<const std::uint8_t*>(p);
        file->size_ = static_cast<std::size_t>(st.st_size);
    }
    ::close(fd);
    return file;
}

std::unique_ptr<BundleFile> BundleFile::FromBytes(std::string bytes) {
    std::unique_ptr<BundleFile> file(new BundleFile());
    file->owned_ = std::move(bytes);
    // The pointer is taken after the move because a short string keeps its characters inside the
    // string object itself.
    file->data_ = reinterpret_cast<const std::uint8_t*>(file->owned_.data());
    file->size_ = file->owned_.size();
    return file;
}

BundleFile::~BundleFile() {
    if (mapping_) ::munmap(mapping_, size_);
}

}  // namespace Engine
