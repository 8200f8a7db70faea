#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Core::FS {

// Bad content for the content build; the message names the file (and the group or key) at fault.
class PackException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An asset the content build adds by itself, from bytes built into the executable.
struct BuiltInAsset {
    std::string group, assetPath, bytes;
};

struct PackOptions {
    std::filesystem::path source;  // holds content.json
    std::filesystem::path out;     // the streaming-assets folder to write
    std::string platform = "Linux";
    // Scripts of the "Lua" group stored as LuaJIT bytecode (debug information kept) instead of source.
    // Bytecode is trusted code: LuaJIT does not verify it, so such bundles must come from the game's own
    // build.
    bool bytecode = false;
    // Each joins its group (created when content.json has none), unless the group's own folders already
    // hold that asset path: a game's own copy wins.
    std::vector<BuiltInAsset> builtIns;
    // Groups written (empty when content.json names none) so that the host finds their manifests.
    std::vector<std::string> standardGroups;
    // Called when another build holds the output folder's lock, before waiting for it.
    std::function<void()> waitingForLock;
};

struct PackProgress {
    std::size_t done = 0, total = 0;
    const std::string& group;
    const std::string& assetPath;  // the manifest's name for the group's manifest bundle
    const std::string& bundleName;
    bool written = false;  // false: the bundle on disk already had these bytes
    // Reported first for every asset as its source is looked at (read, or found unchanged by its stamp),
    // then for every bundle as it is written or kept.
    bool reading = false;
};

struct PackSummary {
    std::size_t groups = 0, assets = 0, written = 0, unchanged = 0, removed = 0;
    std::uint64_t bytesRead = 0, bytesWritten = 0;
};

// Builds the content of `options.source` into `options.out`/<platform>/<group>/: one bundle per file of
// each group's folders, named by PathUtil::GetAssetBundleName, plus the group's manifest bundle.
// The output is a function of the input bytes alone. A source file whose size and modification time
// are those the last build recorded (in PackState) is not read again; bundles whose bytes are unchanged
// are not rewritten; bundles of assets that are gone are deleted. Everything is read and checked before the
// first write, and each bundle is written under a temporary name and renamed, so a failure leaves no
// half-written file. Throws PackException.
PackSummary PackContent(const PackOptions& options,
                        const std::function<void(const PackProgress&)>& progress = {});

}  // namespace Core::FS
