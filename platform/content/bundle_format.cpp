/*
 * Reads and writes the bundle format: a fixed header, a table of entries, then their stored bytes,
 * with a CRC-32 for the header, the table and each entry's data. ParseBundleTable verifies header
 * and table and yields entries whose ranges lie inside the file. ReadBundleEntry builds on that:
 * it takes such an entry with the same file bytes, checks the data and unpacks LZ4. BundleWriter
 * goes the other way, collecting entries in Add and laying them out in Finish. Field order and
 * widths must match on both sides.
 */
#include "content/bundle_format.hpp"

#include "content/crc32_folding.hpp"

#include <lz4.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <unordered_set>

namespace Engine {

namespace {

// CRC-32 (IEEE), eight bytes a step ("slicing by 8"): table[k][b] is the CRC of byte b followed by k zeros.
constexpr std::array<std::array<std::uint32_t, 256>, 8> MakeCrcTables() {
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // One step per bit, lowest first. For i = 128 seven steps only shift, leaving 1, and the
        // eighth gives t[0][128] = 0xEDB88320.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // Each further table pushes the previous one's value through one more zero byte. This looks up
    // arbitrary slots of t[0], so that table must be complete first.
    for (std::uint32_t i = 0; i < 256; ++i) {
        for (int k = 1; k < 8; ++k)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
    return t;
}
constexpr auto kCrc = MakeCrcTables();

// A little-endian field of `Bytes` bytes; on a little-endian host that is a plain (unaligned) load.
template <int Bytes>
std::uint64_t ReadLe(const std::uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        using Word = std::conditional_t<Bytes == 2, std::uint16_t,
                                        std::conditional_t<Bytes == 4, std::uint32_t, std::uint64_t>>;
        static_assert(sizeof(Word) == Bytes);
        Word v;
        // memcpy because `p` may have any alignment; reading through a cast pointer would be
        // undefined behaviour.
        std::memcpy(&v, p, sizeof v);
        return v;
    } else {
        std::uint64_t v = 0;
        // Starts at the last byte, the most significant one: bytes 34 12 (hex) give 0x1234.
        for (int i = Bytes - 1; i >= 0; --i)
            v = (v << 8) | p[i];
        return v;
    }
}

// Appends the low `bytes` bytes of `v`, lowest first, whatever the host's byte order: 0x1234 in
// two bytes becomes 34 12 (hex).
void WriteLe(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::span<const std::uint8_t> AsBytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Guards the cast to AssetType in ParseBundleTable. A new asset type needs this upper bound
// raised, or its entries are refused as corrupted.
bool KnownType(std::uint8_t t) {
    return t >= 1 && t <= 6;
}

}  // namespace

const char* AssetTypeName(AssetType type) {
    switch (type) {
        case AssetType::Text:
            return "text";
        case AssetType::Texture:
            return "texture";
        case AssetType::AudioClip:
            return "audio clip";
        case AssetType::Font:
            return "font";
        case AssetType::Prefab:
            return "prefab";
        case AssetType::Scene:
            return "scene";
    }
    return "unknown";
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    // Undoes the inversion made on return, so passing the CRC of one block as `crc` continues it
    // over the next.
    crc = ~crc;
    const std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    if (n >= 64 && FoldingCrc32Available()) {
        // The folding routine gets whole 16-byte blocks and the loops below finish the rest: for n
        // = 100 it takes 96 bytes and leaves 4. It is handed the inverted running value, and its
        // result goes on in the same form.
        const std::size_t folded = n & ~std::size_t{15};
        crc = FoldingCrc32(p, folded, crc);
        p += folded;
        n -= folded;
    }
    for (; n >= 8; n -= 8, p += 8) {
        const std::uint64_t word = ReadLe<8>(p);
        // The running CRC affects only the next four bytes, so it is mixed into the low half. The
        // first byte has seven more behind it in this step and therefore uses kCrc[7]; the last
        // has none and uses kCrc[0].
        const std::uint32_t lo = crc ^ static_cast<std::uint32_t>(word);
        const auto hi = static_cast<std::uint32_t>(word >> 32);
        crc = kCrc[7][lo & 0xFF] ^ kCrc[6][(lo >> 8) & 0xFF] ^ kCrc[5][(lo >> 16) & 0xFF] ^
              kCrc[4][lo >> 24] ^ kCrc[3][hi & 0xFF] ^ kCrc[2][(hi >> 8) & 0xFF] ^
              kCrc[1][(hi >> 16) & 0xFF] ^ kCrc[0][hi >> 24];
    }
    for (; n > 0; --n, ++p)
        crc = kCrc[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::optional<BundleTable> ParseBundleTable(std::span<const std::uint8_t> bytes, std::string& error) {
    using namespace BundleFormat;
    if (bytes.empty()) {
        error = "truncated: the file is empty";
        return std::nullopt;
    }
    // Compares only as much as there is, so a file cut off inside the magic number falls through
    // to the truncation message below.
    const std::size_t magicBytes = std::min(bytes.size(), sizeof(kMagic));
    if (std::memcmp(bytes.data(), kMagic, magicBytes) != 0) {
        error = "not a bundle file (no bundle magic number)";
        return std::nullopt;
    }
    if (bytes.size() < kHeaderSize) {
        error = "truncated: the file ends inside the header";
        return std::nullopt;
    }
    const std::uint8_t* h = bytes.data();
    const auto version = static_cast<std::uint32_t>(ReadLe<4>(h + 8));
    // Checked ahead of the header checksum, so that a file of another version is reported as such
    // even if its header is laid out differently.
    if (version != kVersion) {
        error = "unsupported bundle format version " + std::to_string(version) +
                " (this build reads version " + std::to_string(kVersion) + ")";
        return std::nullopt;
    }
    // The header checksum covers the 28 bytes before it. Count and table size are used only after
    // it matches.
    if (Crc32(bytes.first(28)) != ReadLe<4>(h + 28)) {
        error = "corrupted: header checksum mismatch";
        return std::nullopt;
    }
    const std::uint64_t count = ReadLe<4>(h + 12);
    const std::uint64_t tableSize = ReadLe<8>(h + 16);
    // The header is known to be present, so the subtraction cannot wrap; adding to tableSize
    // instead could overflow for a huge value.
    if (tableSize > bytes.size() - kHeaderSize) {
        error = "truncated: the file ends inside the entry table";
        return std::nullopt;
    }
    auto table = bytes.subspan(kHeaderSize, tableSize);
    if (Crc32(table) != ReadLe<4>(h + 24)) {
        error = "corrupted: entry table checksum mismatch";
        return std::nullopt;
    }
    // Every entry takes at least kEntryFixedSize bytes. Checking this first bounds the reserve
    // below by the real size of the table.
    if (count > tableSize / kEntryFixedSize) {
        error = "corrupted: entry count does not fit the entry table";
        return std::nullopt;
    }

    BundleTable result;
    result.entries.reserve(count);
    std::unordered_set<std::string_view> names;
    std::size_t pos = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        // `pos` never passes the table's end, so the remaining length is computed without
        // wrapping. The count check above ignored names, which may have used up the room for this
        // entry.
        if (table.size() - pos < kEntryFixedSize) {
            error = "corrupted: entry " + std::to_string(i) + " runs past the entry table";
            return std::nullopt;
        }
        const std::uint8_t* e = table.data() + pos;
        BundleEntry entry;
        const std::size_t nameLength = ReadLe<2>(e);
        const std::uint8_t type = e[2];
        entry.flags = e[3];
        entry.checksum = static_cast<std::uint32_t>(ReadLe<4>(e + 4));
        entry.offset = ReadLe<8>(e + 8);
        entry.storedSize = ReadLe<8>(e + 16);
        entry.size = ReadLe<8>(e + 24);
        pos += kEntryFixedSize;
        if (table.size() - pos < nameLength) {
            error = "corrupted: the name of entry " + std::to_string(i) + " runs past the entry table";
            return std::nullopt;
        }
        // Copied, so that the entry's name does not depend on the file's bytes staying in memory.
        entry.name.assign(reinterpret_cast<const char*>(table.data() + pos), nameLength);
        pos += nameLength;
        // Built only for a message: a good table costs no string per entry.
        const auto what = [&entry] { return "entry '" + entry.name + "'"; };
        if (!KnownType(type)) {
            error = "corrupted: " + what() + " has unknown asset type " + std::to_string(type);
            return std::nullopt;
        }
        entry.type = static_cast<AssetType>(type);
        if ((entry.flags & ~kFlagLz4) != 0) {
            error = "corrupted: " + what() + " has unknown flags " + std::to_string(entry.flags);
            return std::nullopt;
        }
        // This limit comes before the size comparison below, whose sums then stay small enough not
        // to overflow.
        if (entry.size > kMaxEntrySize) {
            error = "corrupted: " + what() + " declares " + std::to_string(entry.size) +
                    " bytes, more than the limit of " + std::to_string(kMaxEntrySize) + " per asset";
            return std::nullopt;
        }
        const bool lz4 = (entry.flags & kFlagLz4) != 0;
        // LZ4 output has a worst-case size, so 1000 bytes may be stored in at most 1000 + 3 + 16 +
        // 1 = 1020. The second test refuses a small block that claims to expand beyond LZ4's
        // ratio, before a reader allocates for it. It multiplies storedSize only once the first
        // test has bounded it. Uncompressed entries must have equal sizes.
        if (lz4 ? entry.storedSize > entry.size + entry.size / 255 + 16 + 1 ||
                      entry.size > entry.storedSize * kLz4MaxRatio + kLz4Slack
                : entry.storedSize != entry.size) {
            error = "corrupted: " + what() + " has inconsistent sizes";
            return std::nullopt;
        }
        // Offset first, then the remaining length: offset + storedSize could wrap round and appear
        // to fit.
        if (entry.offset > bytes.size() || entry.storedSize > bytes.size() - entry.offset) {
            error = "truncated: the data of " + what() + " runs past the end of the file";
            return std::nullopt;
        }
        result.entries.push_back(std::move(entry));
    }
    // Names are checked once every entry is stored, so the views stay valid. Asset bundles hold one
    // entry, so the set is only built for larger tables.
    const auto& entries = result.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        bool repeated = false;
        // Up to 16 entries need at most 120 comparisons in pairs and no allocation for the set.
        if (entries.size() <= 16) {
            for (std::size_t j = 0; j < i && !repeated; ++j)
                repeated = entries[j].name == entries[i].name;
        } else {
            repeated = !names.insert(entries[i].name).second;
        }
        if (repeated) {
            error = "corrupted: entry name '" + entries[i].name + "' appears twice";
            return std::nullopt;
        }
    }
    return result;
}

namespace {

// The entry's stored bytes, once their checksum matches.
std::optional<std::span<const std::uint8_t>> CheckedStoredBytes(std::span<const std::uint8_t> bytes,
                                                                const BundleEntry& entry,
                                                                std::string& error) {
    // subspan does not check its range; the entry must come from ParseBundleTable run on these
    // same bytes.
    auto stored = bytes.subspan(entry.offset, entry.storedSize);
    // The checksum is over the bytes as stored, so damage to a compressed entry shows before LZ4
    // sees it.
    if (Crc32(stored) != entry.checksum) {
        error = "corrupted: data checksum mismatch in entry '" + entry.name + "'";
        return std::nullopt;
    }
    return stored;
}

// `out` must have room for entry.size bytes, which both callers allocate beforehand.
bool Decompress(std::span<const std::uint8_t> stored, const BundleEntry& entry, char* out,
                std::string& error) {
    // LZ4 takes its sizes as int, so a larger block could not be passed on correctly.
    if (stored.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "corrupted: compressed entry '" + entry.name + "' is too large";
        return false;
    }
    const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(stored.data()), out,
                                      static_cast<int>(stored.size()), static_cast<int>(entry.size));
    // A negative result means malformed input. A shorter one is refused too, since the rest of
    // `out` would not be the entry's data.
    if (n < 0 || static_cast<std::uint64_t>(n) != entry.size) {
        error = "corrupted: entry '" + entry.name + "' does not decompress to its recorded size";
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadBundleEntry(std::span<const std::uint8_t> bytes, const BundleEntry& entry,
                                           std::string& error) {
    const auto stored = CheckedStoredBytes(bytes, entry, error);
    if (!stored) return std::nullopt;
    if ((entry.flags & BundleFormat::kFlagLz4) == 0) {
        return std::string(reinterpret_cast<const char*>(stored->data()), stored->size());
    }
    std::string out(entry.size, '\0');
    if (!Decompress(*stored, entry, out.data(), error)) return std::nullopt;
    return out;
}

// Reuses the capacity of `out` across calls. A checksum mismatch leaves `out` as it was, while a
// failed decompression leaves it resized with unusable contents.
bool ReadBundleEntry(std::span<const std::uint8_t> bytes, const BundleEntry& entry,
                     std::vector<std::uint8_t>& out, std::string& error) {
    const auto stored = CheckedStoredBytes(bytes, entry, error);
    if (!stored) return false;
    if ((entry.flags & BundleFormat::kFlagLz4) == 0) {
        out.assign(stored->begin(), stored->end());
        return true;
    }
    out.resize(entry.size);
    return Decompress(*stored, entry, reinterpret_cast<char*>(out.data()), error);
}

void BundleWriter::Add(std::string name, AssetType type, std::string_view data, bool compress) {
    // The table stores the name's length in two bytes.
    if (name.size() > 0xFFFF) throw std::length_error("bundle entry name longer than 65535 bytes: " + name);
    Pending p{std::move(name), type, 0, data.size(), {}};
    if (compress && !data.empty() && data.size() <= static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) {
        std::string packed(LZ4_compressBound(static_cast<int>(data.size())), '\0');
        const int n = LZ4_compress_default(data.data(), packed.data(), static_cast<int>(data.size()),
                                           static_cast<int>(packed.size()));
        // Compression is kept only if it saves about an eighth: 800 bytes must shrink to 700 or
        // less. Otherwise the entry stays raw and needs no decompression when read. A result of 0
        // means that LZ4 failed.
        if (n > 0 && static_cast<std::size_t>(n) <= data.size() - data.size() / 8) {
            packed.resize(n);
            p.stored = std::move(packed);
            p.flags = BundleFormat::kFlagLz4;
        }
    }
    // Flags still at 0 mean compression was not asked for, not possible or not worthwhile. The
    // bytes are copied, so the caller's data need not outlive the call.
    if (p.flags == 0) p.stored.assign(data);
    entries_.push_back(std::move(p));
}

std::string BundleWriter::Finish() const {
    using namespace BundleFormat;
    // The table's size is summed first because offsets count from the start of the file, and the
    // data begins only after the table.
    std::uint64_t tableSize = 0;
    for (const auto& e : entries_)
        tableSize += kEntryFixedSize + e.name.size();
    std::string table;
    table.reserve(tableSize);
    std::uint64_t offset = kHeaderSize + tableSize;
    for (const auto& e : entries_) {
        WriteLe(table, e.name.size(), 2);
        table.push_back(static_cast<char>(e.type));
        table.push_back(static_cast<char>(e.flags));
        WriteLe(table, Crc32(AsBytes(e.stored)), 4);
        WriteLe(table, offset, 8);
        WriteLe(table, e.stored.size(), 8);
        WriteLe(table, e.size, 8);
        table += e.name;
        // Data blocks lie back to back: if the first entry stores 10 bytes, the second starts 10
        // after it. The last loop must append them in this same order.
        offset += e.stored.size();
    }
    std::string out(kMagic, sizeof(kMagic));
    WriteLe(out, kVersion, 4);
    WriteLe(out, entries_.size(), 4);
    WriteLe(out, tableSize, 8);
    WriteLe(out, Crc32(AsBytes(table)), 4);
    // The argument is computed before anything is appended, so this covers all header fields
    // written so far, including the table's checksum. It has to stay the header's last field.
    WriteLe(out, Crc32(AsBytes(out)), 4);
    out += table;
    for (const auto& e : entries_)
        out += e.stored;
    return out;
}

}  // namespace Engine
