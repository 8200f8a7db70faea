#include "engine/bundle_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine {

std::unique_ptr<BundleFile> BundleFile::Open(const std::filesystem::path& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file";
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<BundleFile> file(new BundleFile());
    if (st.st_size > 0) {
        void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            error = std::strerror(errno);
            ::close(fd);
            return nullptr;
        }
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
    file->data_ = reinterpret_cast<const std::uint8_t*>(file->owned_.data());
    file->size_ = file->owned_.size();
    return file;
}

BundleFile::~BundleFile() {
    if (mapping_) ::munmap(mapping_, size_);
}

}  // namespace Engine
