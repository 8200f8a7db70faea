/*
 * Writes and reads whole files in binary mode, so NUL bytes and line ends in test content come
 * back exactly as given.
 */
#include "content_files.hpp"

#include <fstream>
#include <iterator>

namespace ContentTest {

void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace ContentTest
