#pragma once

#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <optional>
#include <string>
#include <string_view>

namespace Core::FS {

// What a finished content build says about the platform folder it wrote: whether its scripts are
// LuaJIT bytecode, and the CRC-32 of each compiled script, so that the host runs bytecode only from the
// bundles of that very build (LuaJIT does not verify bytecode: a chunk copied in from elsewhere or
// damaged could crash the host). Kept beside the group folders as ".pack-record".
//
// While a build writes, the marker ".pack-in-progress" is there; the build removes it last, after the
// record. A folder with the marker was not packed completely (the build was killed or failed part-way)
// and must not be run.
class PackRecord {
  public:
    static constexpr const char* FILE_NAME = ".pack-record";
    static constexpr const char* IN_PROGRESS_FILE = ".pack-in-progress";

    bool bytecode = false;
    std::unordered_map<std::string, std::uint32_t> scripts;  // asset path -> CRC-32 of its bytecode

    // The record in `platformDir`; an empty one when there is none or it cannot be read.
    static PackRecord Load(const std::filesystem::path& platformDir);
    // Returns what went wrong, or an empty text.
    std::string Save(const std::filesystem::path& platformDir) const;

    // True when `bytes` are the bytecode this build compiled for the script at `assetPath`.
    bool Trusts(const std::string& assetPath, std::string_view bytes) const;
    static std::uint32_t Checksum(std::string_view bytes);

    // The marker: set before the first write, cleared after the last. Both return what went wrong.
    static std::string MarkInProgress(const std::filesystem::path& platformDir);
    static std::string ClearInProgress(const std::filesystem::path& platformDir);
    static bool InProgress(const std::filesystem::path& platformDir);
};

// The one line a run prints for content whose build did not finish; empty when the content in
// `contentDir` (a streaming-assets folder) for `platform` is complete.
std::string IncompleteContentProblem(const std::filesystem::path& contentDir, const std::string& platform);

}  // namespace Core::FS
