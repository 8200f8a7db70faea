#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Core::FS {

// A source file's size and modification time: what decides, without reading it, that it is unchanged.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file, or nothing when it cannot be read.
std::optional<FileStamp> StampOf(const std::filesystem::path& file);

// What the last content build of an output folder knew about each asset: the stamp of its source file
// and a hash of the bundle made from it. The build reads an asset again only when its stamp differs,
// and rewrites its bundle only when the new bundle's hash differs. Kept beside the group folders as
// ".pack-state"; a state written by another build of the packer, for other options or another
// content.json, is not used.
class PackState {
  public:
    // A stamp is missing for bytes made by the build, and for a file too fresh to trust.
    struct Entry {
        std::optional<FileStamp> stamp;  // of the source file
        std::uint64_t bundleHash = 0;
        std::optional<FileStamp> bundleStamp;  // of the bundle file it was kept or written as
        bool operator==(const Entry&) const = default;
    };

    static constexpr const char* FILE_NAME = ".pack-state";

    explicit PackState(std::uint64_t key);
    // The state in `platformDir`, or an empty one when there is none for `key`.
    static PackState Load(const std::filesystem::path& platformDir, std::uint64_t key);
    // Written under a temporary name and renamed; a failure only costs the next build some reading.
    void Save(const std::filesystem::path& platformDir) const;

    const Entry* Find(const std::string& group, const std::string& assetPath) const;
    // Records an asset. Stamps from within the last seconds are dropped: a file written again within the
    // file system's clock step would keep its stamp, so such a file is compared by its bytes next time.
    void Set(const std::string& group, const std::string& assetPath, Entry entry);

    // Whether both hold the same entries under the same key: nothing to write.
    bool operator==(const PackState& other) const;

    // A hash of the bytes, stable across runs of one build of the packer.
    static std::uint64_t Hash(std::string_view bytes);
    // The key of a build: the packer's own executable, the options given and the content list's bytes.
    static std::uint64_t Key(std::string_view options, std::string_view contentList);

  private:
    static std::string Id(const std::string& group, const std::string& assetPath);

    std::uint64_t key_;
    std::int64_t trustedBefore_;            // stamps from this time (ns since the epoch) on are too fresh
    std::map<std::string, Entry> entries_;  // in order, so that the file is a function of the build
};

}  // namespace Core::FS
