#pragma once

#include <filesystem>
#include <string>

namespace ContentTest {

// Writes `bytes` to `file`, creating its folders.
void Write(const std::filesystem::path& file, const std::string& bytes);
// The whole file, or empty when it cannot be read.
std::string Read(const std::filesystem::path& file);

}  // namespace ContentTest
