#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "content/bundle_format.hpp"

namespace BundleTest {

struct Entry {
    std::string name;
    Engine::AssetType type;
    std::string data;
    bool compress = false;
};

std::string MakeBundle(const std::vector<Entry>& entries);
void WriteFile(const std::filesystem::path& file, const std::string& bytes);
// A PNG of `width` x `height` whose pixel (x, y) is RGBA (x, y, 7, 255).
std::string MakePng(int width, int height);
// Rewrites a header field and fixes the header checksum, to forge a well-formed header.
void SetHeaderField(std::string& bundle, std::size_t offset, std::uint32_t value);

// Rewrites a u64 field of the first entry (16: stored size, 24: size) and fixes both checksums.
void SetFirstEntryField(std::string& bundle, std::size_t offset, std::uint64_t value);

}  // namespace BundleTest
