/*
 * Checks the bundle format in memory, without files: MakeBundle builds the bytes, ParseBundleTable
 * checks the header and the entry table, and ReadBundleEntry then checks and unpacks one entry.
 * The failure tests damage, cut or forge those bytes and look for a word of the expected message.
 * Forged fields get their checksums recomputed, so that the check behind the checksum is reached.
 * The last tests hold Crc32 against a known value and against a slow bitwise version.
 */
#include <gtest/gtest.h>

#include "bundle_test_util.hpp"
#include "content/bundle_format.hpp"

namespace {

using BundleTest::Entry;
using BundleTest::MakeBundle;
using Engine::AssetType;

// Only a view: the string must outlive the span. A temporary, as in Bytes("123456789"), lasts
// until the end of the full expression, which is long enough for a call that takes it as an
// argument.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Built once and shared by reference, so that indexes mean the same entry in each test. The four
// cover text that shrinks, bytes that do not, an empty entry and one stored without asking for
// compression. The length 18 given for noise.bin matters: without it the string would end at its
// first zero byte, after two bytes.
const std::vector<Entry>& SampleEntries() {
    static const std::vector<Entry> entries = {
        {"Main.lua", AssetType::Text, std::string(2000, 'a') + "print('x')", true},
        {"noise.bin", AssetType::AudioClip, std::string("\x01\xff\x00\x7f\x80 zero\0inside", 18), true},
        {"empty.txt", AssetType::Text, "", true},
        {"Level1.scene", AssetType::Scene, R"({"roots":[]})", false},
    };
    return entries;
}

// Every entry reads back as written, whether it was compressed or not.
TEST(BundleFormat, RoundTripsEveryEntry) {
    const std::string bundle = MakeBundle(SampleEntries());
    std::string error;
    auto table = Engine::ParseBundleTable(Bytes(bundle), error);
    ASSERT_TRUE(table) << error;
    // An ASSERT, because the loop below indexes the parsed table by the sample's positions and
    // would run past its end if entries were lost.
    ASSERT_EQ(table->entries.size(), SampleEntries().size());
    for (std::size_t i = 0; i < SampleEntries().size(); ++i) {
        const auto& entry = table->entries[i];
        EXPECT_EQ(entry.name, SampleEntries()[i].name);
        EXPECT_EQ(entry.type, SampleEntries()[i].type);
        auto data = Engine::ReadBundleEntry(Bytes(bundle), entry, error);
        ASSERT_TRUE(data) << error;
        EXPECT_EQ(*data, SampleEntries()[i].data);
    }
    // Entries 0 and 1 both asked for compression; the flags show that the writer decides by the
    // result, not by the request alone.
    EXPECT_EQ(table->entries[0].flags, Engine::BundleFormat::kFlagLz4)
        << "repetitive text is stored compressed";
    EXPECT_EQ(table->entries[1].flags, 0) << "bytes that do not shrink are stored as they are";
    EXPECT_EQ(MakeBundle(SampleEntries()), bundle) << "the same entries give the same bytes";
}

// A file cut short anywhere is refused when it is opened, never read past its end.
TEST(BundleFormat, EveryTruncationIsRefused) {
    const std::string bundle = MakeBundle(SampleEntries());
    // Starts at length 0, so the message for an empty file must contain "truncated" here and
    // "empty" in NamesWhatIsWrongWithAFile: one text has to satisfy both.
    for (std::size_t n = 0; n < bundle.size(); ++n) {
        std::string error;
        const std::string cut = bundle.substr(0, n);
        EXPECT_FALSE(Engine::ParseBundleTable(Bytes(cut), error)) << "length " << n;
        EXPECT_NE(error.find("truncated"), std::string::npos) << "length " << n << ": " << error;
    }
}

// Any single damaged byte is caught: by the header or table checksum on open, or by the entry's
// checksum when that entry is read.
TEST(BundleFormat, EverySingleByteCorruptionIsDetected) {
    const std::string bundle = MakeBundle(SampleEntries());
    for (std::size_t i = 0; i < bundle.size(); ++i) {
        std::string damaged = bundle;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x20);
        std::string error;
        auto table = Engine::ParseBundleTable(Bytes(damaged), error);
        // A refused table already counts as caught. The message is not compared, since it depends
        // on the field hit: a damaged signature, for one, need not mention a checksum.
        if (!table) continue;
        bool caught = false;
        // The table is intact here, so the damage lies in stored data. It is enough that one entry
        // fails, but the failure must name the checksum even for a compressed entry, not some
        // decompression error.
        for (const auto& entry : table->entries) {
            auto data = Engine::ReadBundleEntry(Bytes(damaged), entry, error);
            if (!data) {
                caught = true;
                EXPECT_NE(error.find("checksum"), std::string::npos) << error;
            }
        }
        EXPECT_TRUE(caught) << "byte " << i << " changed without notice";
    }
}

TEST(BundleFormat, NamesWhatIsWrongWithAFile) {
    std::string wrongVersion = MakeBundle(SampleEntries());
    // Offset 8 holds the version. SetHeaderField redoes the header checksum, so the parser has a
    // well-formed header and must object to the version itself.
    BundleTest::SetHeaderField(wrongVersion, 8, 2);
    std::string badTable = MakeBundle(SampleEntries());
    // Byte 40 lies 8 bytes into the table, behind the 32-byte header. Here the checksum is
    // deliberately left stale, as it is for the header byte below.
    badTable[40] ^= 1;
    std::string badHeader = MakeBundle(SampleEntries());
    badHeader[13] ^= 1;
    std::string hugeCount = MakeBundle(SampleEntries());
    // The count at offset 12 becomes 4294967295 under a valid header checksum; it must be refused
    // as a count, before it can drive a loop or an allocation.
    BundleTest::SetHeaderField(hugeCount, 12, 0xFFFFFFFF);
    const struct {
        const char* what;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"empty file", "", "empty"},
        {"a PNG", "\x89PNG\r\n\x1a\n rest of an image", "not a bundle"},
        {"a text file", "print('hello')\n", "not a bundle"},
        {"version 2", wrongVersion, "unsupported bundle format version 2"},
        {"table byte", badTable, "entry table checksum"},
        {"header byte", badHeader, "header checksum"},
        {"entry count", hugeCount, "entry count"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Engine::ParseBundleTable(Bytes(c.bytes), error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

// A declared size is checked before anything is allocated for it: against the per-asset limit and
// against what the stored bytes could decompress to.
TEST(BundleFormat, DeclaredSizesAreBoundedByTheStoredBytes) {
    const std::string bundle = MakeBundle({{"a.txt", AssetType::Text, std::string(4000, 'z'), true}});
    std::string error;
    auto table = Engine::ParseBundleTable(Bytes(bundle), error);
    ASSERT_TRUE(table) << error;
    ASSERT_EQ(table->entries[0].flags, Engine::BundleFormat::kFlagLz4);
    const std::uint64_t stored = table->entries[0].storedSize;
    // The first two sizes break the per-asset limit, the second by a single byte. The third breaks
    // the ratio: LZ4 yields at most about 255 bytes for each stored byte, so 30 stored bytes, for
    // example, could not become 30 * 255 + 1000 = 8650.
    const struct {
        std::uint64_t size;
        const char* expected;
    } cases[] = {
        {1ull << 30, "more than the limit"},
        {Engine::BundleFormat::kMaxEntrySize + 1, "more than the limit"},
        {stored * 255 + 1000, "inconsistent sizes"},
    };
    for (const auto& c : cases) {
        std::string forged = bundle;
        // Offset 24 is the declared size; the stored size at 16 stays as it was. With both
        // checksums redone, only the size check is left to refuse the entry.
        BundleTest::SetFirstEntryField(forged, 24, c.size);
        EXPECT_FALSE(Engine::ParseBundleTable(Bytes(forged), error)) << c.size;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.size << ": " << error;
    }
    // An uncompressed entry must declare exactly its stored size.
    std::string plain = MakeBundle({{"b.bin", AssetType::Text, "12345", false}});
    // Declares 6 bytes where 5 are stored.
    BundleTest::SetFirstEntryField(plain, 24, 6);
    EXPECT_FALSE(Engine::ParseBundleTable(Bytes(plain), error));
    EXPECT_NE(error.find("inconsistent sizes"), std::string::npos) << error;
}

// The bound holds for the best case LZ4 has: long runs of one byte still read back.
TEST(BundleFormat, TheMostCompressibleDataStillReadsBack) {
    // 8 MiB of zeros comes close to LZ4's highest ratio, so a bound drawn too tight would refuse
    // this valid entry.
    const std::string zeros(8u << 20, '\0');
    const std::string bundle = MakeBundle({{"zeros.bin", AssetType::Text, zeros, true}});
    std::string error;
    auto table = Engine::ParseBundleTable(Bytes(bundle), error);
    ASSERT_TRUE(table) << error;
    auto data = Engine::ReadBundleEntry(Bytes(bundle), table->entries[0], error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(*data, zeros);
}

// An outside reference value: comparing with BitwiseCrc32 alone would miss a mistake made in both.
TEST(BundleFormat, CrcMatchesTheStandardCheckValue) {
    EXPECT_EQ(Engine::Crc32(Bytes("123456789")), 0xCBF43926u);
}

// One bit at a time, straight from the polynomial: what every faster way must agree with.
std::uint32_t BitwiseCrc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    // The running value is passed in finished form, so the final inversion is undone first. That
    // makes calls chain, and a start of 0 becomes the usual all-ones register.
    crc = ~crc;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// Every length around the block sizes of the table walk (8) and the folding (16, 64), at unaligned
// starts, from a non-zero running value, and one call continuing another.
TEST(BundleFormat, CrcAgreesWithTheBitwiseDefinitionAtEveryLengthAndStart) {
    // The 3 extra bytes leave room for the 4096-byte span that starts at offset 3.
    std::vector<std::uint8_t> data(4096 + 3);
    std::uint32_t seed = 12345;
    for (auto& b : data) {
        // Unsigned wrap-around is intended, and the fixed seed gives the same bytes in each run.
        // The byte comes from bits 16 to 23 because the low bits of such a generator repeat after
        // short periods.
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    const std::span<const std::uint8_t> all(data);
    for (std::size_t start = 0; start < 3; ++start) {
        for (std::size_t size = 0; size <= 600; ++size) {
            const auto bytes = all.subspan(start, size);
            ASSERT_EQ(Engine::Crc32(bytes), BitwiseCrc32(bytes, 0)) << start << "+" << size;
            ASSERT_EQ(Engine::Crc32(bytes, 0x9E3779B9u), BitwiseCrc32(bytes, 0x9E3779B9u))
                << start << "+" << size;
        }
    }
    const auto whole = all.subspan(3, 4096);
    EXPECT_EQ(Engine::Crc32(whole), BitwiseCrc32(whole, 0));
    // The checksum of the first 1000 bytes is the start value for the other 3096, and the result
    // must equal that of one call over the whole.
    EXPECT_EQ(Engine::Crc32(whole.subspan(1000), Engine::Crc32(whole.first(1000))), Engine::Crc32(whole));
    EXPECT_EQ(Engine::Crc32(std::vector<std::uint8_t>(100000, 0xFF)),
              BitwiseCrc32(std::vector<std::uint8_t>(100000, 0xFF), 0));
}

}  // namespace
