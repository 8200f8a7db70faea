#pragma once

#include <cstdint>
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

    // The whole regular file `fileName` of the folder into `bytes` (resized to what was read; its
    // capacity is kept, so a buffer reused for many small files allocates once). False, with `error`
    // set to the system's reason, when it cannot be opened or read, is not a regular file, or is larger
    // than `maxBytes`.
    bool ReadFile(const std::string& fileName, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes,
                  std::string& error);

    // The bytes of the text entry `entryName` of the bundle file `bundleName` into `out`: the file read
    // into a buffer kept for the next call, its table and the entry's checksum verified, the entry
    // decompressed. Nothing else is made of the bundle: no object, no open bundle, so this serves only
    // bundles without scenes (opening those makes their scenes known). False, with `error` set, when
    // the file cannot be read or is damaged, or has no such text entry, or holds a scene.
    bool ReadTextEntry(const std::string& bundleName, std::string_view entryName,
                       std::vector<std::uint8_t>& out, std::string& error);

  private:
    std::string path_;
    std::vector<std::uint8_t> file_;
    int fd_ = -1;
    bool tried_ = false;
};

}  // namespace Engine
