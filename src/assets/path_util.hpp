#pragma once

#include <string>

namespace Core {

// Where content bundles and manifests live, and how a bundle file is named. Every result is built by
// plain concatenation with "/" as the only separator. This build's platform segment is "Linux".
class PathUtil {
  public:
    // True unless running inside the editor (this host never is).
    static bool UseAssetBundle();
    // The data folder with every "/Assets" removed.
    static std::string ProjectPath();
    static std::string AssetBundleOutputPath(const std::string& pkgName);
    static std::string AssetBundleOutputPath();
    static std::string AssetManifestOutputPath(const std::string& pkgName);
    static std::string AssetManifestOutputDir();
    static std::string AssetManifestLogPath(const std::string& pkgName);
    static std::string ExtraAssetsPath(const std::string& pkgName);
    static std::string ExtraAssetsDir();
    static std::string BuildPackagePath();
    // "\" turned into "/", then every occurrence of the data folder replaced by "Assets".
    static std::string FullPathToAssetPath(std::string path);
    // StrToHash(pkgName + "," + filePath) + ".ab".
    static std::string GetAssetBundleName(const std::string& pkgName, const std::string& filePath);
    static std::string GetAssetBundlePath(const std::string& pkgName, const std::string& abName);

  private:
    static std::string PlatformName();
    static std::string DataFolder();
    static std::string StreamingAssetsFolder();

    static inline bool useAssetBundleInEditor = false;
};

}  // namespace Core
