#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace Engine {

// A read-only view of a whole file: memory-mapped (files from 64 KiB up), or held in memory (smaller
// files, and bytes that did not come from a file). The bytes stay valid while the object lives; moving
// it hands them over (a bundle keeps its file inline, so opening one allocates no holder for it).
class BundleFile {
  public:
    // Nothing, with `error` set to the system's reason, when the file cannot be opened or mapped.
    static std::optional<BundleFile> Open(const std::string& path, std::string& error);
    static BundleFile FromBytes(std::string bytes);
    BundleFile(BundleFile&& other) noexcept;
    BundleFile& operator=(BundleFile&&) = delete;
    ~BundleFile();

    std::span<const std::uint8_t> Bytes() const noexcept {
        const void* data = mapping_  ? mapping_
                           : buffer_ ? static_cast<const void*>(buffer_.get())
                                     : static_cast<const void*>(owned_.data());
        return {static_cast<const std::uint8_t*>(data), size_};
    }

  private:
    BundleFile() = default;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;                 // set when mapped
    std::unique_ptr<std::uint8_t[]> buffer_;  // a small file's bytes, read into memory
    std::string owned_;                       // bytes given in memory
};

}  // namespace Engine
