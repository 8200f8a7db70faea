/*
 * Packs a source tree into one bundle per asset and one manifest bundle per group, under the
 * output folder of the platform. PackContent checks the options and takes the lock when that
 * folder exists; Build then lists the assets, makes the changed bundles in memory, and only
 * afterwards writes them, removes stale ones and saves its records. Stamps and hashes kept from
 * the last build decide what can be skipped. Problems in the content are thrown as PackException
 * before any bundle is written, so a bad source leaves the last output as it was.
 */
#include "assets/content_packer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>
#include <vector>

#include "assets/asset_manifest.hpp"
#include "assets/atomic_write.hpp"
#include "assets/lua_bytecode.hpp"
#include "assets/pack_lock.hpp"
#include "assets/pack_record.hpp"
#include "assets/pack_state.hpp"
#include "assets/path_util.hpp"
#include "assets/ui_package_packer.hpp"
#include "audio/audio_decoder.hpp"
#include "base/file_util.hpp"
#include "content/asset_loaders.hpp"
#include "content/bundle_format.hpp"
#include "engine/node_tree.hpp"
#include "luabind/runtime_script.hpp"

namespace Core::FS {

namespace fs = std::filesystem;

namespace {

// When `built` is set, `file` serves only to name the asset in error messages and is neither read
// nor stamped.
struct Asset {
    std::string path;  // "Assets/..."
    fs::path file;
    std::shared_ptr<const std::string> built;  // bytes made by the build (UI packages), else read from file
};

// `assets` must stay sorted by path once the list is read: AddBuiltIns searches it by halves.
struct Group {
    std::string name;
    std::vector<Asset> assets;
    std::vector<std::string> folders;  // as content.json lists them
};

// Lives from the building stage to the write loop, so changed bundles are all in memory at once.
struct Bundle {
    std::string group, assetPath, name, bytes;
    bool unchanged = false;  // the bundle on disk already holds these bytes (none are kept then)
};

// Every source file is read the same way: a regular file, of at most the bundle entry limit.
std::string ReadFile(const fs::path& file) {
    std::string error;
    auto bytes = Engine::ReadRegularFile(file, Engine::BundleFormat::kMaxEntrySize, error);
    if (!bytes) throw PackException(file.string() + ": cannot read the file: " + error);
    return std::move(*bytes);
}

// Only a whole ".." part is refused: "Assets/a/../b" fails, while "Assets/a..b" passes.
bool SafeRelative(const std::string& text) {
    if (text.empty() || text.front() == '/' || text.find('\\') != std::string::npos) return false;
    for (const auto& part : fs::path(text)) {
        if (part == "..") return false;
    }
    return true;
}

// The name becomes a single folder under the output, so separators and the two dot names are
// refused. PackContent puts the platform name through the same test.
bool ValidGroupName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\,") == std::string::npos;
}

// `seen` covers one group and `owner` the whole content: a repeat within a group is dropped
// quietly, while the same path in two groups is an error.
void AddAsset(Group& group, std::set<std::string>& seen, std::map<std::string, std::string>& owner,
              const std::string& assetPath, const fs::path& file, std::shared_ptr<const std::string> built) {
    // The manifest has one "path|bundle" line per asset, so "Assets/a|b.png" would be read back as
    // the path "Assets/a".
    if (assetPath.find_first_of("|\n\r") != std::string::npos)
        throw PackException(file.string() + ": asset paths must not contain '|' or line breaks");
    if (!seen.insert(assetPath).second) return;  // two folders of one group overlap
    // emplace leaves an existing entry alone, so `claimed` still names the group that came first.
    auto [claimed, fresh] = owner.emplace(assetPath, group.name);
    if (!fresh) {
        throw PackException(file.string() + ": claimed by both group \"" + claimed->second +
                            "\" and group \"" + group.name + "\"");
    }
    group.assets.push_back({assetPath, file, std::move(built)});
}

std::vector<Group> ReadContentList(const fs::path& source) {
    const fs::path listFile = source / "content.json";
    std::error_code ec;
    if (!fs::is_directory(source, ec)) throw PackException(source.string() + ": no such source folder");
    if (!fs::is_regular_file(listFile, ec)) throw PackException(listFile.string() + ": not found");
    nlohmann::json json;
    try {
        // ReadFile's own PackException is not a JSON exception and passes the handler below with
        // its message unchanged.
        json = nlohmann::json::parse(ReadFile(listFile));
    } catch (const nlohmann::json::exception& e) {
        throw PackException(listFile.string() + ": malformed JSON: " + e.what());
    }
    const std::string where = listFile.string();
    if (!json.is_object()) throw PackException(where + ": the top level must be an object with \"groups\"");
    // A misspelt key is reported by name instead of being ignored.
    for (const auto& [key, value] : json.items()) {
        if (key != "groups") throw PackException(where + ": unknown key \"" + key + "\"");
    }
    auto groups = json.find("groups");
    if (groups == json.end() || !groups->is_object()) {
        throw PackException(where + ": \"groups\" must be an object of group name to folder list");
    }

    // Link targets are compared as resolved paths, so the root has to be resolved as well.
    const fs::path root = fs::weakly_canonical(source);
    std::map<std::string, std::string> owner;  // asset path -> group
    std::set<std::string> builtPaths;          // asset paths the build makes from UI package sources
    std::vector<Group> result;
    // The JSON library keeps object keys sorted, so groups come out in name order, which
    // GroupNamed relies on when it inserts one.
    for (const auto& [name, folders] : groups->items()) {
        if (!ValidGroupName(name)) throw PackException(where + ": invalid group name \"" + name + "\"");
        if (!folders.is_array())
            throw PackException(where + ": group \"" + name + "\" must list folders in an array");
        Group group{name, {}, {}};
        std::set<std::string> seen;
        for (const auto& folderJson : folders) {
            if (!folderJson.is_string())
                throw PackException(where + ": group \"" + name + "\": folders must be strings");
            const std::string folder = folderJson.get<std::string>();
            // The slash in the prefix matters: "AssetsOld" is refused, "Assets/UI" is accepted.
            if (!SafeRelative(folder) || !(folder == "Assets" || folder.starts_with("Assets/"))) {
                throw PackException(where + ": group \"" + name + "\": folder \"" + folder +
                                    "\" must be a relative path under Assets/ without \"..\"");
            }
            group.folders.push_back(folder);
            const fs::path dir = source / folder;
            if (!fs::is_directory(dir, ec)) {
                throw PackException(dir.string() + ": folder of group \"" + name + "\" does not exist");
            }
            // A symbolic link must not lead the build outside the source tree.
            const auto real = fs::weakly_canonical(dir).lexically_relative(root);
            // With the root at /data/src, a folder that resolves to /data/other gives "../other"
            // and is refused; /data/src/Assets gives "Assets".
            if (real.empty() || *real.begin() == "..") {
                throw PackException(dir.string() + ": folder of group \"" + name + "\" lies outside " +
                                    source.string());
            }
            // The iterator does not enter linked folders by default. increment(ec) reports a
            // failure through `ec` and ends the loop, and the check after the loop turns that into
            // an exception.
            for (auto it = fs::recursive_directory_iterator(dir, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                // Hidden files (.keep, editor droppings) are not content.
                if (it->path().filename().string().starts_with(".")) {
                    // Skipping the entry alone would still let the walk go down into a hidden
                    // folder.
                    if (it->is_directory(ec)) it.disable_recursion_pending();
                    continue;
                }
                if (it->is_symlink(ec)) {
                    // Like the group folders, a link inside one must stay within the source tree.
                    const auto target = fs::weakly_canonical(it->path(), ec).lexically_relative(root);
                    if (ec || target.empty() || *target.begin() == "..") {
                        throw PackException(it->path().string() + ": symbolic link leads outside " +
                                            source.string());
                    }
                }
                // A UI package source becomes its description and atlases, beside its folder.
                if (it->is_directory(ec) && IsUIPackageSource(it->path())) {
                    // The package's source files go into the built results and are not packed one
                    // by one as well.
                    it.disable_recursion_pending();
                    for (auto& built : BuildUIPackageSource(it->path(), source)) {
                        // Folder listings have no fixed order, so a clash is looked for from both
                        // sides: here when the plain file came first, and at the `builtPaths` test
                        // further down when the package did.
                        if (!builtPaths.insert(built.assetPath).second || seen.count(built.assetPath)) {
                            throw PackException(it->path().string() + ": builds " + built.assetPath +
                                                ", which is also a file of the source; remove one of them");
                        }
                        AddAsset(group, seen, owner, built.assetPath, it->path() / "package.json",
                                 std::make_shared<const std::string>(std::move(built.bytes)));
                    }
                    continue;
                }
                // Plain folders, links to folders and dangling links are passed over here.
                if (!it->is_regular_file(ec)) continue;
                // Taken relative to the source as given, with forward slashes on every platform:
                // <source>/Assets/UI/a.png becomes "Assets/UI/a.png".
                std::string assetPath = it->path().lexically_relative(source).generic_string();
                if (builtPaths.count(assetPath)) {
                    throw PackException(
                        it->path().string() +
                        ": a UI package source of the group builds this file; remove one of them");
                }
                AddAsset(group, seen, owner, assetPath, it->path(), nullptr);
            }
            if (ec) throw PackException(dir.string() + ": cannot list the folder: " + ec.message());
        }
        // Sorting removes the file system's listing order, so the same input gives the same
        // manifest text.
        std::sort(group.assets.begin(), group.assets.end(),
                  [](const Asset& a, const Asset& b) { return a.path < b.path; });
        result.push_back(std::move(group));
    }
    return result;
}

// Checks the file's bytes for its type, so bad content fails the build rather than a load on the device.
void CheckAsset(Engine::AssetType type, const Asset& asset, const std::string& bytes) {
    // The parsed and decoded results are thrown away; only whether they fail counts. Types without
    // a case pass unchecked.
    try {
        switch (type) {
            case Engine::AssetType::Prefab:
                Engine::ParseNodeTree(nlohmann::json::parse(bytes), false);
                break;
            case Engine::AssetType::Scene:
                Engine::ParseSceneRoots(nlohmann::json::parse(bytes), false);
                break;
            case Engine::AssetType::Texture: {
                std::string error;
                if (!Engine::DecodeImage(bytes, error))
                    throw std::runtime_error("not a readable image: " + error);
                break;
            }
            case Engine::AssetType::AudioClip: {
                std::string error;
                if (!Audio::DecodeAudio(bytes, error)) throw std::runtime_error(error);
                break;
            }
            default:
                break;
        }
    } catch (const nlohmann::json::exception& e) {
        // This handler must stay before the next one, because the JSON exceptions derive from
        // std::exception.
        throw PackException(asset.file.string() + ": malformed JSON: " + e.what());
    } catch (const std::exception& e) {
        throw PackException(asset.file.string() + ": " + e.what());
    }
}

// The name the script loader gives a script: its path under the script root it is found in (a folder
// of the group, or the binding layer's runtime root), with "@" in front.
std::string ScriptChunkName(const Group& group, const std::string& assetPath) {
    // The longest matching root wins: with folders "Assets/Lua" and "Assets/Lua/Game", the script
    // "Assets/Lua/Game/main.lua" is named "@main.lua". With no match `best` stays empty and the
    // whole path is used.
    std::string best;
    auto consider = [&](std::string root) {
        // Without the closing slash "Assets/Lua" would also match "Assets/LuaExtra/a.lua".
        if (!root.ends_with('/')) root += '/';
        if (assetPath.starts_with(root) && root.size() > best.size()) best = root;
    };
    for (const auto& folder : group.folders)
        consider(folder);
    consider(LuaBind::RuntimeScriptRoot());
    return "@" + assetPath.substr(best.size());
}

// Common image and audio formats are already compressed and would gain little from a second pass.
bool Compressible(Engine::AssetType type) {
    return type != Engine::AssetType::Texture && type != Engine::AssetType::AudioClip;
}

// The size is compared first, so a bundle of another length is never read. One that cannot be read
// counts as different and gets written again.
bool SameBytes(const fs::path& file, const std::string& bytes) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) != bytes.size()) return false;
    try {
        return ReadFile(file) == bytes;
    } catch (const PackException&) {
        return false;
    }
}

void WriteAtomically(const fs::path& file, const std::string& bytes, const std::string& assetPath) {
    if (const std::string problem = WriteFileAtomically(file, bytes); !problem.empty())
        throw PackException(file.string() + ": cannot write the bundle of " + assetPath + ": " + problem);
}

// The group of that name, added (in name order) when there is none.
Group& GroupNamed(std::vector<Group>& groups, const std::string& name) {
    auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name == name; });
    if (group != groups.end()) return *group;
    // Inserting before the first greater name keeps the order. The returned reference lasts only
    // until the next insertion into `groups`.
    auto at = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name > name; });
    return *groups.insert(at, Group{name, {}});
}

void AddBuiltIns(std::vector<Group>& groups, const PackOptions& options) {
    // Called just to create the group: a standard group without assets still gets a manifest
    // bundle.
    for (const auto& name : options.standardGroups)
        GroupNamed(groups, name);
    for (const auto& builtIn : options.builtIns) {
        auto& assets = GroupNamed(groups, builtIn.group).assets;
        auto at = std::lower_bound(assets.begin(), assets.end(), builtIn.assetPath,
                                   [](const Asset& a, const std::string& path) { return a.path < path; });
        // A file from the source at the same path takes the place of the built-in one.
        if (at != assets.end() && at->path == builtIn.assetPath) continue;
        // `at` is where the path belongs in the order, so the list stays sorted for the next
        // search.
        assets.insert(at, Asset{builtIn.assetPath, "(built in) " + builtIn.assetPath,
                                std::make_shared<const std::string>(builtIn.bytes)});
    }
}

// What the bundles of a build depend on besides the assets' own bytes.
std::uint64_t StateKey(const PackOptions& options) {
    // Stays empty when the list cannot be read. Build has already run ReadContentList by then,
    // which reports that case.
    std::string contentList;
    try {
        contentList = ReadFile(options.source / "content.json");
    } catch (const PackException&) {
    }
    // The content list is part of the key because its folders decide the chunk names compiled into
    // bytecode, which no asset's own bytes would show.
    return PackState::Key(fmt::format("format {} platform {} bytecode {}", Engine::BundleFormat::kVersion,
                                      options.platform, options.bytecode),
                          contentList);
}

// The build with the output folder's lock held, or with none yet when the folder does not exist: then
// the lock is taken when the folder is made, and the build starts again if another one wrote meanwhile.
PackSummary Build(const PackOptions& options, const std::function<void(const PackProgress&)>& progress,
                  PackLock& lock) {
    auto groups = ReadContentList(options.source);
    AddBuiltIns(groups, options);

    // Everything is built in memory first; nothing touches the output until the whole input is good.
    // Assets whose source file has the stamp the last build saw are not read again.
    const fs::path platformDir = options.out / options.platform;
    const PackState previous = PackState::Load(platformDir, StateKey(options));
    const PackRecord previousRecord = PackRecord::Load(platformDir);
    PackRecord record;
    record.bytecode = options.bytecode;
    // Starts empty and gets an entry for each asset seen in this build, so removed assets drop out
    // by themselves.
    PackState next(StateKey(options));
    std::size_t total = 0, looked = 0;
    for (const auto& group : groups)
        total += group.assets.size();
    PackSummary summary;
    std::vector<Bundle> bundles;
    // The bundle on disk is trusted to be the one recorded while its stamp is the recorded one.
    const auto bundleKept = [&](const PackState::Entry* known, const fs::path& file) {
        // An entry without a bundle stamp never counts as kept, even if the file is missing as
        // well.
        return known && known->bundleStamp && StampOf(file) == known->bundleStamp;
    };
    // Decides whether `bytes`, the bundle of that asset, must be written, and records it for the next build.
    const auto add = [&](const std::string& group, const std::string& assetPath, const std::string& name,
                         std::string bytes, std::optional<FileStamp> stamp) {
        const fs::path file = platformDir / group / name;
        const std::uint64_t hash = PackState::Hash(bytes);
        const PackState::Entry* known = previous.Find(group, assetPath);
        // With a matching stamp the two hashes settle it without opening the bundle; otherwise the
        // file on disk is compared byte by byte.
        const bool unchanged = bundleKept(known, file) ? known->bundleHash == hash : SameBytes(file, bytes);
        // A bundle still to be written gets no stamp, since its new file is not on disk yet.
        next.Set(group, assetPath, {stamp, hash, unchanged ? StampOf(file) : std::nullopt});
        if (unchanged) bytes.clear();
        bundles.push_back({group, assetPath, name, std::move(bytes), unchanged});
    };
    for (const auto& group : groups) {
        AssetManifest manifest(group.name);
        // Finds two assets of one group whose bundle names are the same, as the second file would
        // overwrite the first. The pointers stay good because `groups` no longer changes.
        std::map<std::string, const Asset*> names;
        const std::string manifestName = group.name + "_Manifest.txt";
        const std::string manifestBundle = PathUtil::GetAssetBundleName(group.name, manifestName);
        for (const auto& asset : group.assets) {
            const std::string abName = PathUtil::GetAssetBundleName(group.name, asset.path);
            auto [clash, fresh] = names.emplace(abName, &asset);
            // When `fresh` is true the clash is with the manifest's own bundle, so the message
            // names the manifest instead of another asset.
            if (!fresh || abName == manifestBundle) {
                throw PackException(asset.file.string() + ": its bundle name " + abName + " in group \"" +
                                    group.name + "\" is also that of " +
                                    (fresh ? manifestName : clash->second->path) + "; rename one of them");
            }
            const std::string fileName = fs::path(asset.path).filename().string();
            // A .lua file in any other group is packed as it is, even with bytecode on.
            const bool script = group.name == "Lua" && fileName.ends_with(".lua");
            std::optional<FileStamp> stamp;
            if (!asset.built) {
                // Stamped before it is read: if the file changes in between, the older stamp is
                // recorded and the next build reads it again.
                stamp = StampOf(asset.file);
                const PackState::Entry* known = previous.Find(group.name, asset.path);
                // A kept bytecode script keeps the checksum the last build recorded for it.
                const auto checksum = previousRecord.scripts.find(asset.path);
                // Anything but a script in a bytecode build passes at once. Such a script also
                // needs its old checksum, because skipping it leaves no bytes to compute one from.
                const bool recorded = !(options.bytecode && script) ||
                                      (previousRecord.bytecode && checksum != previousRecord.scripts.end());
                // Both ends must be untouched, the source file since it was last packed and the
                // bundle since it was recorded; otherwise the asset is built again.
                if (stamp && known && known->stamp == stamp && recorded &&
                    bundleKept(known, platformDir / group.name / abName)) {
                    // `recorded` has already established that `checksum` points at an entry.
                    if (options.bytecode && script) record.scripts.insert(*checksum);
                    next.Set(group.name, asset.path, *known);
                    bundles.push_back({group.name, asset.path, abName, {}, true});
                    manifest.AddInfo(AssetManifestInfo(asset.path, abName));
                    // The closing `true` marks the looking stage, counted in assets. The write
                    // loop counts bundles, manifests included: 10 assets in 2 groups give 10
                    // reports here and 12 there.
                    if (progress) progress({++looked, total, group.name, asset.path, abName, false, true});
                    continue;
                }
            }
            std::string bytes = asset.built ? *asset.built : ReadFile(asset.file);
            if (!asset.built) summary.bytesRead += bytes.size();
            if (progress) progress({++looked, total, group.name, asset.path, abName, false, true});
            const auto type = Engine::AssetTypeForFile(fileName);
            // Runs on the source bytes, before a script is compiled.
            CheckAsset(type, asset, bytes);
            // Tested in plain builds too, not only when bytecode is asked for.
            if (script && IsLuaBytecode(bytes)) {
                throw PackException(asset.file.string() +
                                    ": is LuaJIT bytecode, not Lua source; scripts are packed from their "
                                    "source (--bytecode compiles them)");
            }
            if (options.bytecode && script) {
                try {
                    bytes = CompileLuaBytecode(bytes, ScriptChunkName(group, asset.path));
                } catch (const std::exception& e) {
                    throw PackException(asset.file.string() + ": " + e.what());
                }
                // Taken over the compiled script, not over its source or the finished bundle.
                record.scripts.emplace(asset.path, PackRecord::Checksum(bytes));
            }
            Engine::BundleWriter writer;
            // The entry carries the bare file name, which is what AssetObject asks the bundle for.
            writer.Add(fileName, type, bytes, Compressible(type));
            add(group.name, asset.path, abName, writer.Finish(), stamp);
            manifest.AddInfo(AssetManifestInfo(asset.path, abName));
        }
        Engine::BundleWriter writer;
        // Built last, when each asset of the group has added its line. AssetManifest looks for the
        // text under this same name.
        writer.Add(manifestName, Engine::AssetType::Text, manifest.ToString(), true);
        add(group.name, manifestName, manifestBundle, writer.Finish(), std::nullopt);
        summary.assets += group.assets.size();
    }
    summary.groups = groups.size();

    std::map<std::string, std::set<std::string>> keep;  // group -> bundle names
    for (const auto& b : bundles)
        keep[b.group].insert(b.name);
    for (const auto& group : groups)
        keep[group.name];

    // Empty only when the platform folder did not exist when PackContent looked.
    if (!lock) {
        std::error_code ec;
        fs::create_directories(platformDir, ec);
        if (ec) throw PackException(platformDir.string() + ": cannot create the folder: " + ec.message());
        lock = PackLock::Acquire(platformDir, options.waitingForLock);
        // Having waited means another build was at work here, so the state read above may be out
        // of date. The second pass holds the lock and skips this block, so it restarts once at
        // most.
        if (lock.Waited()) return Build(options, progress, lock);
    }
    // Set before the first write and cleared after the last: a build that stops part-way leaves it, and
    // the host refuses to run a mix of two builds.
    if (const std::string problem = PackRecord::MarkInProgress(platformDir); !problem.empty())
        throw PackException(platformDir.string() + ": cannot mark the build in progress: " + problem);

    std::size_t done = 0;
    // Within a group the manifest comes after its assets, so it is written once the bundles it
    // lists are in place.
    for (const auto& b : bundles) {
        const fs::path dir = platformDir / b.group;
        std::error_code ec;
        // An unchanged bundle already has its folder, and `ec` then stays clear for the test
        // below.
        if (!b.unchanged) fs::create_directories(dir, ec);
        if (ec) throw PackException(dir.string() + ": cannot create the folder: " + ec.message());
        const fs::path file = dir / b.name;
        const bool written = !b.unchanged;
        if (written) {
            WriteAtomically(file, b.bytes, b.assetPath);
            ++summary.written;
            summary.bytesWritten += b.bytes.size();
        } else {
            ++summary.unchanged;
        }
        if (progress) progress({++done, bundles.size(), b.group, b.assetPath, b.name, written});
    }

    // Bundles of removed assets, and temporary files a killed build left behind.
    for (const auto& [group, names] : keep) {
        const fs::path dir = platformDir / group;
        std::error_code ec;
        // Collected first and removed afterwards, because deleting files during the walk leaves it
        // unspecified what the iterator still reports.
        std::vector<fs::path> stale;
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // Matches finished bundles and temporary names such as "x.ab.4711-0.tmp". Other files
            // in the folder are left alone.
            const bool bundleFile = name.ends_with(".ab") || (name.find(".ab.") != std::string::npos &&
                                                              name.ends_with(TEMPORARY_SUFFIX));
            if (bundleFile && !names.count(name) && it->is_regular_file(ec)) stale.push_back(it->path());
        }
        for (const auto& file : stale) {
            // Leftover temporary files are deleted too but not counted, as their extension is
            // ".tmp".
            if (fs::remove(file, ec) && file.extension() == ".ab") ++summary.removed;
        }
    }
    if (!(next == previous)) next.Save(platformDir);
    if (const std::string problem = record.Save(platformDir); !problem.empty())
        throw PackException(platformDir.string() + ": cannot write the build's record: " + problem);
    // Comes after the record is saved, so a failure at any earlier step leaves the mark in place.
    if (const std::string problem = PackRecord::ClearInProgress(platformDir); !problem.empty())
        throw PackException(platformDir.string() + ": cannot clear the build's in-progress mark: " + problem);
    return summary;
}

}  // namespace

PackSummary PackContent(const PackOptions& options,
                        const std::function<void(const PackProgress&)>& progress) {
    if (options.source.empty()) throw PackException("the content source folder is an empty path");
    if (options.out.empty()) throw PackException("the output folder is an empty path");
    // The platform is joined to the output path as one folder, so a separator or ".." would lead
    // elsewhere.
    if (!ValidGroupName(options.platform))
        throw PackException("invalid platform name \"" + options.platform + "\"");
    // Taken before the last build's state is read, so that two builds into one folder take turns.
    const fs::path platformDir = options.out / options.platform;
    // Lives in this function and is passed by reference, so it is held until Build has returned,
    // including across its restart.
    PackLock lock;
    std::error_code ec;
    if (fs::is_directory(platformDir, ec)) lock = PackLock::Acquire(platformDir, options.waitingForLock);
    return Build(options, progress, lock);
}

}  // namespace Core::FS
