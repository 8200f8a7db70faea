/*
 * Connects the UI package system to the "UI" content group. LoadPackage reads a description and
 * registers it together with a callback, through which the package later asks for its atlas
 * textures; CreateObject goes through LoadPackage first. Loaders whose source lies outside a
 * package take a separate path, UIPackageLoader, which looks the asset up in the same group.
 * Textures stay owned by the asset cache, so the destroy hook installed in OnInitial releases
 * nothing.
 */
#include "assets/uipackage_manager.hpp"

#include <fmt/format.h>

#include <filesystem>

#include "assets/asset_manager.hpp"
#include "assets/resources_manager.hpp"
#include "base/log.hpp"
#include "base/profiler.hpp"

namespace Core::UIPackage {

namespace {

// OnInitial and OnDispose both get this one static object, so what is removed is what was added.
// The first call fixes `f`; an argument passed later has no effect.
const Engine::Delegate<void(Engine::Texture2D*)>& UnloadProcedure(void (*f)(Engine::Texture2D*)) {
    static const Engine::Delegate<void(Engine::Texture2D*)> procedure(f);
    return procedure;
}

}  // namespace

void UIPackageManager::OnInitial() {
    uiPath = "Assets/MainGame/RawResources/UIPanels";
    allSet.clear();
    // A game without UI content still runs; LoadPackage asks again and reports the missing group.
    try {
        assetManager = FS::ResourcesManager::Instance()->Get("UI");
    } catch (const FS::ManifestException&) {
        assetManager = nullptr;
    }
    UIPkg::NTexture::CustomDestroyMethod().Add(UnloadProcedure(&UIPackageManager::UnloadTexture));
    UIPkg::UIObjectFactory::SetLoaderExtension<UIPackageLoader>();
}

void UIPackageManager::OnDispose() {
    UIPkg::NTexture::CustomDestroyMethod().Remove(UnloadProcedure(&UIPackageManager::UnloadTexture));
}

void UIPackageManager::LoadPackage(const std::string& pkgName) {
    if (allSet.count(pkgName)) return;
    KESTRUNE_PROFILE_SCOPE_FOR("UI package load", pkgName);
    // "Login" gives "Assets/MainGame/RawResources/UIPanels/Login_fui.bytes".
    const std::string path = uiPath + "/" + pkgName + "_fui.bytes";
    if (!assetManager) {
        try {
            assetManager = FS::ResourcesManager::Instance()->Get("UI");
        } catch (const FS::ManifestException& e) {
            throw UIPackageException(fmt::format("UI package \"{}\": {}", pkgName, e.what()));
        }
    }
    auto asset = assetManager->Load<Engine::TextAsset>(path);
    auto text = asset ? asset->Get<Engine::TextAsset>() : nullptr;
    if (!text) {
        throw UIPackageException(
            fmt::format("UI package \"{}\": no description {} in content group \"UI\" (build its package "
                        "source with kestrune pack)",
                        pkgName, path));
    }
    ++descriptionsRead;
    // The package may ask for its atlases after this manager was disposed: it then gets none.
    Engine::Handle<UIPackageManager> self(this);
    // The callback receives a file name without its folder; LoadResources puts uiPath in front.
    UIPkg::UIPackage::AddPackage(
        text->Bytes(), pkgName,
        UIPkg::LoadResource([self](const std::string& fileName, const std::string& extension,
                                   UIPkg::ResourceType type, UIPkg::DestroyMethod& method) {
            UIPackageManager* manager = self.Get();
            return manager ? manager->LoadResources(fileName, extension, type, method)
                           : std::shared_ptr<Engine::Object>();
        }));
    // Recorded only once AddPackage has returned. Recorded earlier, a failed load would make later
    // calls return at the top without a package.
    allSet.insert(pkgName);
}

UIPkg::UIObject* UIPackageManager::CreateObject(const std::string& pkgName, const std::string& compName) {
    LoadPackage(pkgName);
    return UIPkg::UIPackage::CreateObject(pkgName, compName);
}

// Unlike LoadPackage, this does not ask for a missing group again and reports nothing: without the
// group or the font it returns with no font registered.
void UIPackageManager::RegisterFont(const std::string& fontPath) {
    auto asset = assetManager ? assetManager->Load<Engine::Font>(fontPath) : nullptr;
    auto font = asset ? asset->Get<Engine::Font>() : nullptr;
    if (!font) return;
    // "Fonts/Title.ttf" is registered as "Title", so fonts of the same file name in different
    // folders share one name.
    const std::string name = std::filesystem::path(fontPath).stem().string();
    UIPkg::FontManager::RegisterFont(std::make_shared<UIPkg::DynamicFont>(name, std::move(font)));
}

std::shared_ptr<Engine::Object> UIPackageManager::LoadResources(const std::string& fileName,
                                                                const std::string& extension,
                                                                UIPkg::ResourceType type,
                                                                UIPkg::DestroyMethod& destroyMethod) {
    // The asset cache owns the texture: the package hands it to UnloadTexture, which keeps it.
    destroyMethod = UIPkg::DestroyMethod::Custom;
    // "Login_atlas0" and ".png" become "<uiPath>/Login_atlas0.png". The asset is requested as a
    // texture whatever `type` says, and a missing one comes back as null.
    auto asset =
        assetManager
            ? assetManager->Load<Engine::Texture2D>(fmt::format("{0}/{1}{2}", uiPath, fileName, extension))
            : nullptr;
    return asset ? asset->Get<Engine::Texture2D>() : nullptr;
}

void UIPackageManager::UnloadTexture(Engine::Texture2D* texture) {
    // Textures belong to the asset cache for the life of the process: nothing to release.
}

// The URL is used as the full asset path, without uiPath in front. The group is looked up on the
// first load and then kept by this loader; if its manifest cannot be read, `asset` stays null and
// takes the same route as a missing file, and the next load asks for the group again.
void UIPackageLoader::LoadExternal() {
    const std::string path = Url();
    std::shared_ptr<FS::AssetObject> asset;
    try {
        if (!assetManager) assetManager = FS::ResourcesManager::Instance()->Get("UI");
        asset = assetManager->Load(path);
    } catch (const FS::ManifestException&) {
    }
    // Requested as a plain Object, so that an asset of another type can be told apart from no
    // asset at all.
    OnLoadTextureComplete(asset ? asset->Get<Engine::Object>() : nullptr, path);
}

void UIPackageLoader::OnLoadTextureComplete(const std::shared_ptr<Engine::Object>& asset,
                                            const std::string& path) {
    if (!asset) {
        Engine::Log::Info(fmt::format("Load Texture2D Asset Is NUll:{0}", path));
        OnExternalLoadFailed();
        return;
    }
    auto texture = std::dynamic_pointer_cast<Engine::Texture2D>(asset);
    if (!texture) {
        Engine::Log::Info(fmt::format("Texture2D Is Null:{0}", path));
        return;
    }
    // Each load wraps the texture in a new NTexture, while the texture itself is shared with the
    // asset cache.
    OnExternalLoadSuccess(std::make_shared<UIPkg::NTexture>(std::move(texture)));
}

}  // namespace Core::UIPackage
