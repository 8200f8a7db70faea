#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Core::FS {

// Writes `bytes` to `file` under a temporary name of its own (another writer of the same file, in this
// process or another, uses another) and renames it into place, so that readers see the old file or
// the new one, never a part. Returns what went wrong, as the system says it ("No space left on
// device"), or an empty text; the temporary file is gone either way.
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// The suffix every such temporary name ends with, so that a build can clear the ones a killed writer
// left.
inline constexpr std::string_view TEMPORARY_SUFFIX = ".tmp";

}  // namespace Core::FS
