#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A folder of bundle files held open, so that a bundle opens by its file name relative to the folder
// (the kernel walks one name instead of the whole path for each of many small files). The folder is
// opened on the first read; a folder that cannot be opened makes every read fail. Main thread only.
class BundleFolder {
  public:
    explicit BundleFolder(std::string path) : path_(std::move(path)) {}
    ~BundleFolder();
    BundleFolder(const BundleFolder&) = delete;
    BundleFolder& operator=(const BundleFolder&) = delete;

    const std::string& Path() const noexcept { return path_; }

    // The bytes of the text entry `entryName` of the bundle file `bundleName` into `out`: the file read
    // into a buffer kept for the next call, its table and the entry's checksum verified, the entry
    // decompressed. Nothing else is made of the bundle: no object, no open bundle, so this serves only
    // bundles without scenes (opening those makes their scenes known). False, with `error` set, when
    // the file cannot be read or is damaged, or has no such text entry, or holds a scene. A refusal is
    // no verdict on the file (a read cut short reads as damaged): the caller then opens the bundle the
    // usual way, which says what was wrong.
    bool ReadTextEntry(const std::string& bundleName, std::string_view entryName,
                       std::vector<std::uint8_t>& out, std::string& error);

  private:
    // The file's bytes in the buffer, valid until the next read.
    std::optional<std::span<const std::uint8_t>> ReadBundleFile(const std::string& fileName,
                                                                std::string& error);
    // Makes the buffer hold at least `size` bytes, keeping its first `keep`.
    void Reserve(std::size_t size, std::size_t keep);

    std::string path_;
    std::unique_ptr<std::uint8_t[]> buffer_;  // not zeroed: only the bytes read are looked at
    std::size_t capacity_ = 0;
    int fd_ = -1;
    bool tried_ = false;
};

}  // namespace Engine
