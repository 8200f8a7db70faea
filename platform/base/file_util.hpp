#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

// Reads a whole regular file of at most `maxBytes` bytes. The file is opened without blocking, so a FIFO,
// a device or a socket in its place is refused at once instead of hanging in open() or reading for ever.
// On failure returns nothing and sets `error` to what was wrong ("not a regular file (a FIFO)",
// "larger than the limit of N bytes", or the system's text), without the path.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::uint64_t maxBytes,
                                           std::string& error);

// Opens `file` read-only without blocking and checks that it is a regular file; returns the descriptor
// (the caller closes it) or -1 with `error` set as above. `size` receives the file's size.
int OpenRegularFile(const std::filesystem::path& file, std::uint64_t& size, std::string& error);
// The same for a path given as a C string, which spares building a path object (and its components).
int OpenRegularFile(const char* file, std::uint64_t& size, std::string& error);

}  // namespace Engine
