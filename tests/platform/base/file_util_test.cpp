#include "base/file_util.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "content/asset_bundle.hpp"
#include "content/bundle_file.hpp"
#include "support/temp_dir.hpp"

namespace {

// Whatever sits where a file is expected, the answer comes at once: a FIFO without a writer would
// block open() for ever, a device would read for ever.
TEST(FileUtilTest, OnlyRegularFilesWithinTheLimitAreRead) {
    TestSupport::TempDir dir;
    const auto fifo = dir.Path() / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto file = dir.Path() / "ten.txt";
    std::ofstream(file, std::ios::binary) << "0123456789";
    const struct {
        std::filesystem::path path;
        std::uint64_t limit;
        const char* error;  // empty: read
    } cases[] = {
        {file, 10, ""},
        {file, 9, "larger than the limit of 9 bytes"},
        {fifo, 100, "not a regular file (a FIFO)"},
        {"/dev/zero", 100, "not a regular file (a character device)"},
        {dir.Path(), 100, "is a directory"},
        {dir.Path() / "absent", 100, "No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto bytes = Engine::ReadRegularFile(c.path, c.limit, error);
        if (*c.error == '\0') {
            ASSERT_TRUE(bytes) << c.path << ": " << error;
            EXPECT_EQ(*bytes, "0123456789");
        } else {
            EXPECT_FALSE(bytes) << c.path;
            EXPECT_EQ(error, c.error) << c.path;
        }
    }
    // A bundle in the content folder goes through the same check.
    std::string error;
    EXPECT_FALSE(Engine::BundleFile::Open(fifo.string(), error));
    EXPECT_EQ(error, "not a regular file (a FIFO)");
}

// A file can read shorter than fstat said (it shrank in between, or it is a sysfs file, which states
// 4096 bytes and holds a line): a bundle file then holds exactly the bytes read, and the bundle reader
// judges those.
TEST(FileUtilTest, ABundleFileThatReadsShortHoldsOnlyTheBytesRead) {
    const std::filesystem::path file = "/sys/devices/system/cpu/online";
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) GTEST_SKIP() << "no " << file;
    std::string expected;
    std::getline(std::ifstream(file), expected, '\0');
    ASSERT_LT(expected.size(), static_cast<std::size_t>(st.st_size)) << "the file no longer reads short";
    std::string error;
    auto bundleFile = Engine::BundleFile::Open(file.string(), error);
    ASSERT_TRUE(bundleFile) << error;
    const auto bytes = bundleFile->Bytes();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), expected);
    EXPECT_FALSE(Engine::AssetBundle::LoadFromFile(file.string(), error));
    EXPECT_EQ(error, "Bundle " + file.string() + ": not a bundle file (no bundle magic number)");
}

}  // namespace
