/*
 * Spells the paths of bundles, manifests, logs and packages from the folders and platform name
 * that Engine::Application reports. Most results are concatenated afresh on each call, so they
 * follow a changed folder. GetAssetBundleName turns a group and asset path into a file name, which
 * GetAssetBundlePath then places in the group's folder.
 */
#include "assets/path_util.hpp"

#include <filesystem>

#include "engine/application.hpp"
#include "storage/string_util.hpp"

namespace Core {

namespace {

// Replaces from left to right and resumes after the inserted text, so a `to` that contains `from`
// is not replaced again. An empty `from` would match at every position, hence the early return.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (std::size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
}

}  // namespace

std::string PathUtil::PlatformName() {
    return Engine::Application::PlatformName();
}
std::string PathUtil::DataFolder() {
    return Engine::Application::DataPath().generic_string();
}
std::string PathUtil::StreamingAssetsFolder() {
    return Engine::Application::StreamingAssetsPath().generic_string();
}

bool PathUtil::UseAssetBundle() {
    // The flag counts only inside the editor; elsewhere the answer is fixed.
    return Engine::Application::IsEditor() ? useAssetBundleInEditor : true;
}

std::string PathUtil::ProjectPath() {
    std::string path = DataFolder();
    ReplaceAll(path, "/Assets", "");
    return path;
}

std::string PathUtil::AssetBundleOutputPath(const std::string& pkgName) {
    return StreamingAssetsFolder() + "/" + PlatformName() + "/" + pkgName;
}

std::string PathUtil::AssetBundleOutputPath() {
    return StreamingAssetsFolder() + "/" + PlatformName();
}

std::string PathUtil::AssetManifestOutputPath(const std::string& pkgName) {
    return DataFolder() + "/MainGame/RawResources/Manifest/" + PlatformName() + "/" + pkgName +
           "_Manifest.txt";
}

std::string PathUtil::AssetManifestOutputDir() {
    return DataFolder() + "/MainGame/RawResources/Manifest";
}

std::string PathUtil::AssetManifestLogPath(const std::string& pkgName) {
    return ProjectPath() + "/Logs/" + pkgName + "_Manifest.txt";
}

std::string PathUtil::ExtraAssetsPath(const std::string& pkgName) {
    return ProjectPath() + "/ExtraAssets/" + PlatformName() + "/" + pkgName;
}

std::string PathUtil::ExtraAssetsDir() {
    return ProjectPath() + "/ExtraAssets/" + PlatformName();
}

std::string PathUtil::BuildPackagePath() {
    // Starts from the process's working directory, unlike the other folders here, so it depends on
    // where the program was launched.
    return std::filesystem::current_path().generic_string() + "/AppPackages/" + PlatformName();
}

std::string PathUtil::FullPathToAssetPath(std::string path) {
    // Separators come first because DataFolder() is spelled with "/". With the data folder
    // "/game/Assets", "/game/Assets/UI/a.png" becomes "Assets/UI/a.png".
    ReplaceAll(path, "\\", "/");
    ReplaceAll(path, DataFolder(), "Assets");
    return path;
}

std::string PathUtil::GetAssetBundleName(const std::string& pkgName, const std::string& filePath) {
    thread_local std::string key;  // reused: naming a bundle allocates nothing beyond the name
    // Group "UI" and path "Assets/a.png" give the key "UI,Assets/a.png". The content build names
    // its files through this function too, so changing the key's form orphans bundles already
    // built.
    key.assign(pkgName).append(1, ',').append(filePath);
    return StringUtil::StrToHash(key) + ".ab";
}

std::string PathUtil::GetAssetBundlePath(const std::string& pkgName, const std::string& abName) {
    // Every bundle of a run shares the folder part; it is rebuilt only when the streaming assets folder
    // changes, which keeps a first load of many bundles from re-spelling it for each one.
    thread_local std::string streamingNative;
    thread_local std::string platformFolder;
    const auto& streaming = Engine::Application::StreamingAssetsPath();
    // The empty test covers the first call on each thread. Both cached strings are thread-local,
    // so they must be refreshed together but need no lock.
    if (platformFolder.empty() || streaming.native() != streamingNative) {
        streamingNative = streaming.native();
        platformFolder = streaming.generic_string() + "/" + PlatformName() + "/";
    }
    std::string path;
    // The 1 is for the "/" between group and bundle name; the result then takes a single
    // allocation.
    path.reserve(platformFolder.size() + pkgName.size() + 1 + abName.size());
    path.append(platformFolder).append(pkgName).append(1, '/').append(abName);
    return path;
}

}  // namespace Core
