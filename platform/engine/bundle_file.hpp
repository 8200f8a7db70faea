#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace Engine {

// A read-only view of a whole file: memory-mapped (files from 64 KiB up), or held in memory (smaller
// files, and bytes that did not come from a file). The bytes stay valid while the object lives.
class BundleFile {
  public:
    // Nothing, with `error` set to the system's reason, when the file cannot be opened or mapped.
    static std::unique_ptr<BundleFile> Open(const std::string& path, std::string& error);
    static std::unique_ptr<BundleFile> FromBytes(std::string bytes);
    ~BundleFile();
    BundleFile(const BundleFile&) = delete;
    BundleFile& operator=(const BundleFile&) = delete;

    std::span<const std::uint8_t> Bytes() const noexcept { return {data_, size_}; }

  private:
    BundleFile() = default;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;                 // set when mapped
    std::unique_ptr<std::uint8_t[]> buffer_;  // a small file's bytes, read into memory
    std::string owned_;                       // bytes given in memory
};

}  // namespace Engine
