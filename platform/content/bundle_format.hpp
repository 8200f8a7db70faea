#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The kinds of asset a bundle entry holds; the number is stored in the file.
enum class AssetType : std::uint8_t { Text = 1, Texture = 2, AudioClip = 3, Font = 4, Prefab = 5, Scene = 6 };

const char* AssetTypeName(AssetType type);

// The bundle file layout (little-endian throughout):
//   header, 32 bytes: magic "KSTRBNDL", u32 format version, u32 entry count, u64 table size,
//                     u32 CRC-32 of the table, u32 CRC-32 of the 28 header bytes before it;
//   entry table:      per entry u16 name length, u8 type, u8 flags, u32 CRC-32 of the stored bytes,
//                     u64 offset from the file start, u64 stored size, u64 size, then the name bytes;
//   data:             each entry's stored bytes (LZ4 block when flag 1 is set) at its offset.
namespace BundleFormat {
inline constexpr char kMagic[8] = {'K', 'S', 'T', 'R', 'B', 'N', 'D', 'L'};
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kEntryFixedSize = 32;
inline constexpr std::uint8_t kFlagLz4 = 1;
// Larger assets are refused, so that a forged size cannot ask for an absurd allocation.
inline constexpr std::uint64_t kMaxEntrySize = 256ull << 20;
// An LZ4 block expands its stored bytes at most about 255 times (one length byte per 255 bytes of a
// match); a declared size above this bound cannot be what the stored bytes decompress to.
inline constexpr std::uint64_t kLz4MaxRatio = 255;
inline constexpr std::uint64_t kLz4Slack = 64;
}  // namespace BundleFormat

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

// One entry of a parsed table; offsets are checked against the file size.
struct BundleEntry {
    std::string name;
    AssetType type = AssetType::Text;
    std::uint8_t flags = 0;
    std::uint32_t checksum = 0;
    std::uint64_t offset = 0;
    std::uint64_t storedSize = 0;
    std::uint64_t size = 0;
};

struct BundleTable {
    std::vector<BundleEntry> entries;
};

// Checks the header and the whole entry table of `bytes`. On failure returns nothing and sets `error` to
// what was wrong (without the file name).
std::optional<BundleTable> ParseBundleTable(std::span<const std::uint8_t> bytes, std::string& error);

// The entry's original bytes: checksum verified, LZ4 decompressed. Nothing, with `error` set, when the
// stored bytes are damaged.
std::optional<std::string> ReadBundleEntry(std::span<const std::uint8_t> bytes, const BundleEntry& entry,
                                           std::string& error);
// The same into `out` (resized to the entry's size); false, with `error` set, when the bytes are damaged.
bool ReadBundleEntry(std::span<const std::uint8_t> bytes, const BundleEntry& entry,
                     std::vector<std::uint8_t>& out, std::string& error);

// Builds bundle bytes. Output depends only on the entries added, in order, so packing is deterministic.
class BundleWriter {
  public:
    // `compress`: store as an LZ4 block when that saves at least an eighth of the size.
    void Add(std::string name, AssetType type, std::string_view data, bool compress);
    std::string Finish() const;

  private:
    struct Pending {
        std::string name;
        AssetType type;
        std::uint8_t flags;
        std::uint64_t size;
        std::string stored;
    };
    std::vector<Pending> entries_;
};

}  // namespace Engine
