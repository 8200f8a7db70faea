/*
 * Writes real bundle files into a temporary folder and reads single text entries back through
 * BundleFolder::ReadTextEntry. The first test takes bundles of different sizes through one folder
 * object; the second takes files that must be refused with a telling reason. Both create their
 * files first and then walk a table of cases, so a failing row points at one bundle file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bundle_test_util.hpp"
#include "content/bundle_folder.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using BundleTest::Entry;
using BundleTest::MakeBundle;
using Engine::AssetType;

// The iterator pair sets the length, so a zero byte inside an entry is kept and does not end the
// string.
std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(BundleFolderTest, ReadsTheTextEntryOfEachBundleThroughOneBuffer) {
    TestSupport::TempDir dir;
    const std::string big(300 * 1024, 'x');  // past the buffer kept between reads
    BundleTest::WriteFile(dir.Path() / "plain.ab",
                          MakeBundle({{"A.lua", AssetType::Text, "return 1", false}}));
    BundleTest::WriteFile(dir.Path() / "packed.ab",
                          MakeBundle({{"B.lua", AssetType::Text, std::string(4000, 'b'), true}}));
    BundleTest::WriteFile(dir.Path() / "two.ab", MakeBundle({{"icon.png", AssetType::Texture, "png", false},
                                                             {"C.lua", AssetType::Text, "return 3", false}}));
    BundleTest::WriteFile(dir.Path() / "big.ab", MakeBundle({{"D.lua", AssetType::Text, big, false}}));
    // A file of exactly one read's buffer (64 KiB: a 32-byte header, a 37-byte table, the text).
    const std::string edge(64 * 1024 - 69, 'e');
    BundleTest::WriteFile(dir.Path() / "edge.ab", MakeBundle({{"E.lua", AssetType::Text, edge, false}}));
    // The sum is 65467 text bytes + 32 + 37 = 65536. It is asserted because a change in the table
    // layout would shift the file size, and the case would then no longer sit on the buffer
    // boundary.
    ASSERT_EQ(fs::file_size(dir.Path() / "edge.ab"), 64u * 1024);
    Engine::BundleFolder folder(dir.Path().string());
    const struct {
        const char* bundle;
        const char* entry;
        std::string expected;
    } cases[] = {
        {"plain.ab", "A.lua", "return 1"},
        {"packed.ab", "B.lua", std::string(4000, 'b')},
        {"two.ab", "C.lua", "return 3"},
        {"big.ab", "D.lua", big},
        {"edge.ab", "E.lua", edge},
        {"plain.ab", "A.lua", "return 1"},  // a smaller file after a larger one: no stale bytes
    };
    // Row order matters: the rows share one folder object, and the last one reads 8 bytes right
    // after an entry of 65467, so leftovers of the longer file would show in the comparison.
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out;
        std::string error;
        ASSERT_TRUE(folder.ReadTextEntry(c.bundle, c.entry, out, error)) << c.bundle << ": " << error;
        EXPECT_EQ(Text(out), c.expected) << c.bundle;
    }
}

// Each refusal leaves the caller to load the bundle the usual way, which reports the reason.
TEST(BundleFolderTest, RefusesWhatItCannotServeWithoutHanging) {
    TestSupport::TempDir dir;
    std::string damaged = MakeBundle({{"A.lua", AssetType::Text, "return 1", false}});
    // Flips one bit in the last byte of the text ('1', 0x31, becomes 0x71). The sizes still add
    // up, so it takes the checksum to notice.
    damaged.back() ^= 0x40;
    BundleTest::WriteFile(dir.Path() / "damaged.ab", damaged);
    BundleTest::WriteFile(dir.Path() / "plain.ab",
                          MakeBundle({{"A.lua", AssetType::Text, "return 1", false}}));
    std::string truncated = MakeBundle({{"A.lua", AssetType::Text, "return 1", false}});
    // Leaves 5 of the 8 text bytes, while the table goes on declaring 8.
    truncated.resize(truncated.size() - 3);
    BundleTest::WriteFile(dir.Path() / "truncated.ab", truncated);
    BundleTest::WriteFile(dir.Path() / "texture.ab",
                          MakeBundle({{"A.lua", AssetType::Texture, "png", false}}));
    // The text entry asked for does exist here; the scene stored beside it is what gets the bundle
    // refused.
    BundleTest::WriteFile(dir.Path() / "scene.ab",
                          MakeBundle({{"A.lua", AssetType::Text, "return 1", false},
                                      {"Level.scene", AssetType::Scene, "{}", false}}));
    BundleTest::WriteFile(dir.Path() / "foreign.ab", "-- just a Lua file\n");
    // A plain blocking open for reading would wait here. A non-blocking one succeeds and its first
    // read meets the end at once, which fits the expected reason "empty".
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo.ab").c_str(), 0600), 0);  // no writer: opening must not wait
    fs::create_directory(dir.Path() / "folder.ab");
    fs::create_symlink("/dev/zero", dir.Path() / "zero.ab");  // never ends: must not be read to the end
    Engine::BundleFolder folder(dir.Path().string());
    const struct {
        const char* bundle;
        const char* entry;
        const char* reason;
    } cases[] = {
        {"missing.ab", "A.lua", "No such file"},  {"damaged.ab", "A.lua", "checksum"},
        {"truncated.ab", "A.lua", "truncated"},   {"plain.ab", "Other.lua", "no text entry"},
        {"texture.ab", "A.lua", "no text entry"}, {"scene.ab", "A.lua", "scene"},
        {"foreign.ab", "A.lua", "not a bundle"},  {"fifo.ab", "A.lua", "empty"},
        {"folder.ab", "A.lua", "directory"},      {"zero.ab", "A.lua", "not a regular file"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out;
        std::string error;
        EXPECT_FALSE(folder.ReadTextEntry(c.bundle, c.entry, out, error)) << c.bundle;
        // The reason is compared too, so that a file refused for some other cause does not pass as
        // the case it was built for.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.bundle << ": " << error;
    }
    std::vector<std::uint8_t> out;
    std::string error;
    // A folder that does not exist is reported by the read, through the same error string as a bad
    // bundle.
    EXPECT_FALSE(
        Engine::BundleFolder((dir.Path() / "none").string()).ReadTextEntry("a.ab", "A.lua", out, error));
    EXPECT_NE(error.find("cannot open the folder"), std::string::npos) << error;
}

}  // namespace
