/*
 * Keeps the registry of loaded UI packages and turns their parsed descriptions into live object
 * trees. A package is registered by name from its bytes; creating an object then looks up a
 * component description and recurses through Build and BuildChild, with the factory choosing the
 * component class for each node. Images take a separate, lazy path: a sprite request loads its
 * atlas through the package's loader callback, cuts the rectangle out of the atlas pixels and
 * caches the result by index. Packages, fonts and the loader creator sit in process-wide statics,
 * so a package has to be added before objects or URLs can name it.
 */
#include "uipkg/ui_package.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/log.hpp"
#include "engine/node.hpp"
#include "gui/font_cache.hpp"
#include "gui/sprite.hpp"
#include "uipkg/ui_object.hpp"
#include "uipkg/ui_widgets.hpp"

namespace UIPkg {

namespace {

// A function-local static is built on first use, so code running during another file's static
// initialisation can already reach the map.
std::map<std::string, std::shared_ptr<UIPackage>, std::less<>>& Packages() {
    static std::map<std::string, std::shared_ptr<UIPackage>, std::less<>> packages;
    return packages;
}

std::map<std::string, std::shared_ptr<BaseFont>>& Fonts() {
    static std::map<std::string, std::shared_ptr<BaseFont>> fonts;
    return fonts;
}

// Empty until SetLoaderExtension fills it; NewObject tests for that before calling it.
UIObjectFactory::LoaderCreator& LoaderCreatorSlot() {
    static UIObjectFactory::LoaderCreator creator;
    return creator;
}

}  // namespace

// --- NTexture ---

NTexture::NTexture(std::shared_ptr<Engine::Texture2D> texture, DestroyMethod destroyMethod)
    : texture_(std::move(texture)), destroyMethod_(destroyMethod) {}

// Does not run Dispose: the destroy method takes effect only through an explicit Dispose call, and
// otherwise just the shared reference is dropped.
NTexture::~NTexture() = default;

int NTexture::Width() const noexcept {
    return texture_ ? texture_->Width() : 0;
}
int NTexture::Height() const noexcept {
    return texture_ ? texture_->Height() : 0;
}

// Made on first request and kept until Dispose. Without a usable texture and with nothing cached,
// the result is null.
std::shared_ptr<Gui::Sprite> NTexture::WholeSprite() {
    if (!whole_ && texture_ && !texture_->IsDestroyed()) whole_ = Gui::Sprite::FromTexture(*texture_);
    return whole_;
}

// Copies the rectangle into a new sprite with its own pixels, so the sprite does not depend on the
// atlas afterwards. Each call makes another copy; UIPackage::GetSprite does the caching.
std::shared_ptr<Gui::Sprite> NTexture::Region(const std::string& name, int x, int y, int width, int height,
                                              const float border[4]) const {
    if (!texture_ || texture_->IsDestroyed()) return nullptr;
    const int tw = texture_->Width(), th = texture_->Height();
    const auto& pixels = texture_->Pixels();
    // Comparing x with tw - width avoids the overflow that x + width could have: in a 256-wide
    // atlas a 64-wide region may start at 192 at most. The size test demands four bytes per pixel
    // for the whole texture, so the row copies below stay inside the buffer.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > tw - width || y > th - height ||
        pixels.size() < static_cast<std::size_t>(tw) * th * 4) {
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row) {
        // Offset of the row's first byte: with tw 256, x 10, y 2 and row 1 it is (3 * 256 + 10) *
        // 4 = 3112.
        const auto* src = pixels.data() + (static_cast<std::size_t>(y + row) * tw + x) * 4;
        std::copy(src, src + static_cast<std::size_t>(width) * 4,
                  rgba.data() + static_cast<std::size_t>(row) * width * 4);
    }
    return std::make_shared<Gui::Sprite>(name, width, height, std::move(rgba),
                                         Engine::Vector4{border[0], border[1], border[2], border[3]});
}

// Runs once; later calls return at the flag. WholeSprite yields null afterwards, while sprites
// from Region keep their copied pixels.
void NTexture::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    whole_.reset();
    if (!texture_) return;
    switch (destroyMethod_) {
        case DestroyMethod::Custom:
            CustomDestroyMethod().Invoke(texture_.get());
            break;
        case DestroyMethod::Destroy:
        case DestroyMethod::Unload:
            Engine::Object::Destroy(texture_.get());
            break;
        case DestroyMethod::None:
        case DestroyMethod::ReleaseTemp:
            break;
    }
    // Released only after the switch, because the destroy calls above work on the raw pointer this
    // reference keeps alive.
    texture_.reset();
}

// One event for all textures: its handlers receive every texture disposed with the Custom method.
Engine::Event<Engine::Texture2D*>& NTexture::CustomDestroyMethod() {
    static Engine::Event<Engine::Texture2D*> procedures;
    return procedures;
}

// --- Fonts ---

DynamicFont::DynamicFont(std::string name, std::shared_ptr<Engine::Font> nativeFont)
    : BaseFont(std::move(name)), font_(std::move(nativeFont)), key_("uipkg-font:" + Name()) {
    // The font's bytes are registered under the prefixed name, so a font named "Title" gets the
    // key "uipkg-font:Title". Without a native font nothing is registered.
    if (font_) Gui::FontCache::AddMemoryFont(key_, std::make_shared<const std::string>(font_->Bytes()));
}

void FontManager::RegisterFont(std::shared_ptr<BaseFont> font, const std::string& alias) {
    if (!font) return;
    const std::string& name = alias.empty() ? font->Name() : alias;
    // emplace leaves an existing entry alone, so the first font under a name stays until Clear.
    Fonts().emplace(name, std::move(font));
}

std::shared_ptr<BaseFont> FontManager::GetFont(const std::string& name) {
    auto it = Fonts().find(name);
    return it == Fonts().end() ? nullptr : it->second;
}

void FontManager::Clear() {
    Fonts().clear();
}

// --- Factory ---

void UIObjectFactory::SetLoaderExtension(LoaderCreator creator) {
    LoaderCreatorSlot() = std::move(creator);
}

UIObject* UIObjectFactory::NewObject(ObjectType type, const std::string& name, Engine::Node* parent) {
    Engine::Node* node = Engine::Node::Create(name, parent);
    switch (type) {
        case ObjectType::Component:
            return node->AddComponent<UIComponent>();
        case ObjectType::Image:
            return node->AddComponent<UIImage>();
        case ObjectType::Text:
            return node->AddComponent<UIText>();
        case ObjectType::RichText:
            return node->AddComponent<UIRichText>();
        case ObjectType::Button:
            return node->AddComponent<UIButton>();
        case ObjectType::TextInput:
            return node->AddComponent<UITextInput>();
        case ObjectType::Loader:
            if (const auto& creator = LoaderCreatorSlot()) {
                // A creator may decline by returning null; the built-in loader then goes on the
                // same node.
                if (UILoader* loader = creator(node)) return loader;
            }
            return node->AddComponent<UILoader>();
        case ObjectType::List:
            return node->AddComponent<UIList>();
        case ObjectType::Graph:
            return node->AddComponent<UIGraph>();
        case ObjectType::ProgressBar:
            return node->AddComponent<UIProgressBar>();
        case ObjectType::Slider:
            return node->AddComponent<UISlider>();
        case ObjectType::Group:
            return node->AddComponent<UIGroup>();
    }
    // Reached only by a type value outside the cases above, which becomes a plain component.
    return node->AddComponent<UIComponent>();
}

// --- Packages ---

UIPackage::UIPackage(std::string name, PackageDesc desc, LoadResource loader)
    : name_(std::move(name)), desc_(std::move(desc)), loader_(std::move(loader)) {
    // A sprite's position in the description is its index everywhere: the third sprite maps to 2
    // and is cached in sprites_[2].
    for (std::size_t i = 0; i < desc_.sprites.size(); ++i)
        spriteIndex_.emplace(desc_.sprites[i].name, static_cast<int>(i));
    // The caches match the description arrays in length, so one bounds check in Atlas or GetSprite
    // covers both.
    sprites_.resize(desc_.sprites.size());
    atlases_.resize(desc_.atlases.size());
    atlasTried_.resize(desc_.atlases.size());
}

std::shared_ptr<UIPackage> UIPackage::AddPackage(std::string_view bytes, const std::string& name,
                                                 LoadResource loadFunc) {
    // A name already registered wins: the new bytes and loader are ignored. RemovePackage has to
    // come first to replace a package.
    if (auto existing = GetByName(name)) return existing;
    PackageDesc desc = ReadPackage(bytes, name);
    std::shared_ptr<UIPackage> package(new UIPackage(name, std::move(desc), std::move(loadFunc)));
    Packages().emplace(name, package);
    return package;
}

std::shared_ptr<UIPackage> UIPackage::GetByName(const std::string& name) {
    auto it = Packages().find(name);
    return it == Packages().end() ? nullptr : it->second;
}

// Whoever still holds the shared pointer keeps the package object alive, but GetByName no longer
// finds it. The name may be a reference to the map's own key, as in RemoveAllPackages, so it must
// not be read after the erase.
void UIPackage::RemovePackage(const std::string& name) {
    auto it = Packages().find(name);
    if (it == Packages().end()) return;
    it->second->UnloadAssets();
    Packages().erase(it);
}

void UIPackage::RemoveAllPackages() {
    // Starts again from begin() each round because the erase invalidates the iterator to the
    // removed entry.
    while (!Packages().empty())
        RemovePackage(Packages().begin()->first);
}

std::vector<std::string> UIPackage::PackageNames() {
    std::vector<std::string> names;
    for (const auto& [name, p] : Packages())
        names.push_back(name);
    return names;
}

void UIPackage::UnloadAssets() {
    for (auto& atlas : atlases_) {
        if (atlas) atlas->Dispose();
        atlas.reset();
    }
    // Clearing the flags lets the next sprite request call the loader again, including for atlases
    // that failed before.
    std::fill(atlasTried_.begin(), atlasTried_.end(), false);
    std::fill(sprites_.begin(), sprites_.end(), nullptr);
}

Engine::Event<UIObject*>& UIPackage::OnObjectCreated() {
    static Engine::Event<UIObject*> created;
    return created;
}

bool UIPackage::ParseURL(const std::string& url, std::string& package, std::string& item) {
    constexpr std::string_view prefix = "ui://";
    if (!url.starts_with(prefix)) return false;
    const auto slash = url.find('/', prefix.size());
    if (slash == std::string::npos || slash == prefix.size() || slash + 1 == url.size()) return false;
    package = url.substr(prefix.size(), slash - prefix.size());
    item = url.substr(slash + 1);
    return true;
}

UIObject* UIPackage::CreateObject(const std::string& pkgName, const std::string& resName) {
    auto package = GetByName(pkgName);
    return package ? package->CreateObject(resName) : nullptr;
}

UIObject* UIPackage::CreateObjectFromURL(const std::string& url) {
    std::string package, item;
    return ParseURL(url, package, item) ? CreateObject(package, item) : nullptr;
}

UIObject* UIPackage::CreateObject(const std::string& resName) {
    const ComponentDesc* component = desc_.FindComponent(resName);
    if (!component) return nullptr;
    UIComponent* object = Build(*component, component->name, nullptr, 0);
    // Raised once for the finished tree, not for the nested components inside it.
    OnObjectCreated().Invoke(object);
    return object;
}

// Setup and size come before the children, since BuildChild reads this object's container node and
// controllers, and relations are measured against the parent's size. The package must be owned by
// a shared_ptr for shared_from_this to work.
UIComponent* UIPackage::Build(const ComponentDesc& component, const std::string& name, Engine::Node* parent,
                              int depth) {
    auto* object = static_cast<UIComponent*>(UIObjectFactory::NewObject(ObjectType::Component, name, parent));
    object->SetupComponent(component, shared_from_this());
    object->SetSize(component.width, component.height);
    for (const auto& child : component.children)
        BuildChild(child, component, object, depth + 1);
    return object;
}

void UIPackage::BuildChild(const ObjectDesc& desc, const ComponentDesc& owner, UIComponent* parent,
                           int depth) {
    // The description reader refused cycles; the depth bound keeps a hand-made tree finite too.
    if (depth > MAX_OBJECT_DEPTH * 4) return;
    UIObject* object;
    if (desc.type == ObjectType::Component && !desc.src.empty()) {
        const ComponentDesc* nested = desc_.FindComponent(desc.src);
        // An unknown source skips this child alone; its siblings are still built.
        if (!nested) return;
        // Depth is passed on unchanged because Build adds one for the nested component's own
        // children.
        object = Build(*nested, desc.name, parent->ChildContainerNode(), depth);
    } else {
        object = UIObjectFactory::NewObject(desc.type, desc.name, parent->ChildContainerNode());
        // These containers have no component description of their own, so they are set up with an
        // empty one.
        if (desc.type == ObjectType::Group || desc.type == ObjectType::Component)
            static_cast<UIComponent*>(object)->SetupComponent({}, shared_from_this());
    }
    // The node was created under the parent's container, so only the parent pointer is missing. It
    // is set before the relations and rectangle, which depend on the parent.
    parent->Adopt(object);
    if (desc.hRelation != Relation::Near || desc.vRelation != Relation::Near)
        object->SetRelations(desc.hRelation, desc.vRelation);
    // Replaces the size Build gave a nested component: one designed 200 wide but placed at 300
    // ends up 300 wide, after its children were laid out at 200.
    object->SetXYWH(desc.x, desc.y, desc.width, desc.height);
    object->Setup(desc, shared_from_this());
    if (desc.gearController >= 0)
        object->SetGear(parent->GetControllerAt(desc.gearController), desc.gearPages);
    // Inline children are built only under container objects; for other types they are ignored.
    if (auto* group = dynamic_cast<UIComponent*>(object); group && !desc.children.empty()) {
        for (const auto& child : desc.children)
            BuildChild(child, owner, group, depth + 1);
    }
}

// The returned pointer belongs to the package and lasts until UnloadAssets; it is null for a bad
// index or a failed load.
NTexture* UIPackage::Atlas(int index) {
    if (index < 0 || index >= static_cast<int>(atlases_.size())) return nullptr;
    if (!atlasTried_[index]) {
        // Set before loading, so a missing atlas costs one loader call and one warning rather than
        // one per sprite.
        atlasTried_[index] = true;
        const AtlasDesc& a = desc_.atlases[index];
        DestroyMethod method = DestroyMethod::Destroy;
        std::shared_ptr<Engine::Texture2D> texture;
        if (loader_) {
            // The method is read only after this call, so a loader taking it by reference can
            // override Destroy. A resource that is not a texture counts as missing.
            texture = std::dynamic_pointer_cast<Engine::Texture2D>(
                loader_(a.file, a.extension, ResourceType::Texture, method));
        }
        if (!texture) {
            Engine::Log::Warning(
                fmt::format("UI package \"{}\": atlas {}{} is missing; its images draw blank", name_, a.file,
                            a.extension));
        } else {
            atlases_[index] = std::make_shared<NTexture>(std::move(texture), method);
        }
    }
    return atlases_[index].get();
}

std::shared_ptr<Gui::Sprite> UIPackage::GetSprite(int index) {
    if (index < 0 || index >= static_cast<int>(sprites_.size())) return nullptr;
    if (!sprites_[index]) {
        const SpriteDesc& s = desc_.sprites[index];
        // A failed cut stays null and is tried again on the next request, without reloading the
        // atlas.
        if (NTexture* atlas = Atlas(s.atlas))
            sprites_[index] = atlas->Region(s.name, s.x, s.y, s.width, s.height, s.border);
    }
    return sprites_[index];
}

std::shared_ptr<Gui::Sprite> UIPackage::GetSprite(const std::string& name) {
    auto it = spriteIndex_.find(name);
    return it == spriteIndex_.end() ? nullptr : GetSprite(it->second);
}

}  // namespace UIPkg
