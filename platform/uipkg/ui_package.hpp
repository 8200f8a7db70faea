#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/delegate.hpp"
#include "base/event.hpp"
#include "content/asset_types.hpp"
#include "uipkg/package_format.hpp"

namespace Gui {
class Sprite;
}

namespace UIPkg {

class UIObject;
class UIComponent;
class UILoader;

// What happens to a package's texture when the package lets it go. Custom hands it to the
// process-wide NTexture::CustomDestroyMethod procedures.
enum class DestroyMethod { Destroy = 0, Unload = 1, None = 2, ReleaseTemp = 3, Custom = 4 };

// What a package asks its resource loader for.
enum class ResourceType { Texture = 0 };

// A texture as the UI package system holds it: the engine texture and, made on first use, its
// sprites (the whole picture, or regions of an atlas).
class NTexture {
  public:
    explicit NTexture(std::shared_ptr<Engine::Texture2D> texture,
                      DestroyMethod destroyMethod = DestroyMethod::None);
    ~NTexture();

    Engine::Texture2D* NativeTexture() const noexcept { return texture_.get(); }
    int Width() const noexcept;
    int Height() const noexcept;
    DestroyMethod GetDestroyMethod() const noexcept { return destroyMethod_; }
    // The whole picture as a sprite.
    std::shared_ptr<Gui::Sprite> WholeSprite();
    // A region (top-left origin, pixels) with nine-slice borders; nullptr when it lies outside.
    std::shared_ptr<Gui::Sprite> Region(const std::string& name, int x, int y, int width, int height,
                                        const float border[4]) const;
    // Lets the texture go by its destroy method (once).
    void Dispose();

    // The process-wide procedures that textures with the Custom method are handed to.
    static Engine::Event<Engine::Texture2D*>& CustomDestroyMethod();

  private:
    std::shared_ptr<Engine::Texture2D> texture_;
    DestroyMethod destroyMethod_;
    std::shared_ptr<Gui::Sprite> whole_;
    bool disposed_ = false;
};

// The resource loader of a package: (file name, extension, type) -> the resource (a Texture2D) or
// nothing, and how to destroy it.
using LoadResource = Engine::Delegate<std::shared_ptr<Engine::Object>(
    const std::string& name, const std::string& extension, ResourceType type, DestroyMethod& destroyMethod)>;
// Called with each object the system creates from a package, after it was built.
using CreateObjectCallback = Engine::Delegate<void(UIObject*)>;
// Actions on a texture and on a package item ("ui://Package/name").
using TextureAction = Engine::Delegate<void(std::shared_ptr<NTexture>)>;
using PackageItemAction = Engine::Delegate<void(const std::string&)>;

// Settings every package shares.
struct UIConfig {
    // The object a loader shows when its load failed ("ui://Package/Component"; empty: none).
    static inline std::string loaderErrorSign;
    // Design size of the root view (it scales to the screen, matching the shorter side).
    static inline float designWidth = 1280, designHeight = 720;
};

// A font registered under a name for labels to use.
class BaseFont {
  public:
    explicit BaseFont(std::string name) : name_(std::move(name)) {}
    virtual ~BaseFont() = default;
    const std::string& Name() const noexcept { return name_; }
    // What the text renderer opens: a file path or the key of font bytes in memory.
    virtual const std::string& RendererKey() const = 0;

  private:
    std::string name_;
};

// A font made from an engine font asset (TrueType/OpenType bytes), rendered from memory.
class DynamicFont : public BaseFont {
  public:
    DynamicFont(std::string name, std::shared_ptr<Engine::Font> nativeFont);
    const std::string& RendererKey() const override { return key_; }
    Engine::Font* NativeFont() const noexcept { return font_.get(); }

  private:
    std::shared_ptr<Engine::Font> font_;
    std::string key_;
};

// The fonts by name. Registration is first-wins.
struct FontManager {
    static void RegisterFont(std::shared_ptr<BaseFont> font, const std::string& alias = "");
    static std::shared_ptr<BaseFont> GetFont(const std::string& name);
    static void Clear();
};

// Which class the system creates for each kind of object. The loader's class can be replaced.
struct UIObjectFactory {
    using LoaderCreator = std::function<UILoader*(Engine::Node*)>;
    static void SetLoaderExtension(LoaderCreator creator);
    template <typename T>
    static void SetLoaderExtension() {
        SetLoaderExtension([](Engine::Node* node) -> UILoader* { return node->AddComponent<T>(); });
    }
    // A new object of that kind on a new node named `name` under `parent` (or a root).
    static UIObject* NewObject(ObjectType type, const std::string& name, Engine::Node* parent);
};

// A package added from its description: its components, sprites and atlases. Atlases are asked for
// from the resource loader when a sprite of theirs is first needed; one that cannot be had is
// warned about once and its sprites draw blank.
class UIPackage : public std::enable_shared_from_this<UIPackage> {
  public:
    // Adds the package read from `bytes` under `name` (the name in the description is informative).
    // A name added before returns that package. Throws PackageFormatError.
    static std::shared_ptr<UIPackage> AddPackage(std::string_view bytes, const std::string& name,
                                                 LoadResource loadFunc);
    static std::shared_ptr<UIPackage> GetByName(const std::string& name);
    // Removes the package and lets its textures go by their destroy methods.
    static void RemovePackage(const std::string& name);
    static void RemoveAllPackages();
    static std::vector<std::string> PackageNames();

    // A new object of the package's component, or nullptr when there is no such package or component.
    static UIObject* CreateObject(const std::string& pkgName, const std::string& resName);
    // "ui://Package/Component".
    static UIObject* CreateObjectFromURL(const std::string& url);
    // Splits "ui://Package/name"; false for anything else.
    static bool ParseURL(const std::string& url, std::string& package, std::string& item);

    const std::string& Name() const noexcept { return name_; }
    const PackageDesc& Desc() const noexcept { return desc_; }
    UIObject* CreateObject(const std::string& resName);
    // A sprite by index or name; nullptr for none or when its atlas is missing.
    std::shared_ptr<Gui::Sprite> GetSprite(int index);
    std::shared_ptr<Gui::Sprite> GetSprite(const std::string& name);
    // Lets go of the atlases (they load again on next use).
    void UnloadAssets();

    // Called for every object CreateObject builds.
    static Engine::Event<UIObject*>& OnObjectCreated();

  private:
    UIPackage(std::string name, PackageDesc desc, LoadResource loader);
    UIComponent* Build(const ComponentDesc& component, const std::string& name, Engine::Node* parent,
                       int depth);
    void BuildChild(const ObjectDesc& desc, const ComponentDesc& owner, UIComponent* parent, int depth);
    NTexture* Atlas(int index);

    std::string name_;
    PackageDesc desc_;
    LoadResource loader_;
    std::map<std::string, int, std::less<>> spriteIndex_;
    std::vector<std::shared_ptr<Gui::Sprite>> sprites_;
    std::vector<std::shared_ptr<NTexture>> atlases_;
    std::vector<bool> atlasTried_;
};

}  // namespace UIPkg
