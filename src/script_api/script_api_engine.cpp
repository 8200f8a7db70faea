#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/log.hpp"
#include "content/asset_bundle.hpp"
#include "content/asset_types.hpp"
#include "content/resources.hpp"
#include "content/scene_manager.hpp"
#include "engine/component.hpp"
#include "engine/material.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/screen.hpp"
#include "luabind/class_builder.hpp"
#include "luabind/class_tables.hpp"
#include "luabind/delegate_factory.hpp"
#include "script_api/script_api.hpp"
#include "window/input.hpp"

// The engine's own types for scripts beyond the basic ones of the binding layer: input with key codes
// and touches, the screen, more of the node and its transform, components, textures and other assets,
// asset bundles, scene loading and its asynchronous operations. Names follow what a developer of this
// kind of engine expects (lowerCamelCase properties, PascalCase functions).
namespace Core::Lua {

namespace {

using namespace Engine;
using LuaBind::ClassBuilder;
using LuaBind::Library;

struct KeyName {
    const char* name;
    KeyCode code;
};
const KeyName kKeyCodes[] = {{"None", KeyCode::None},
                             {"Backspace", KeyCode::Backspace},
                             {"Tab", KeyCode::Tab},
                             {"Clear", KeyCode::Clear},
                             {"Return", KeyCode::Return},
                             {"Pause", KeyCode::Pause},
                             {"Escape", KeyCode::Escape},
                             {"Space", KeyCode::Space},
                             {"Quote", KeyCode::Quote},
                             {"Comma", KeyCode::Comma},
                             {"Minus", KeyCode::Minus},
                             {"Period", KeyCode::Period},
                             {"Slash", KeyCode::Slash},
                             {"Alpha0", KeyCode::Alpha0},
                             {"Alpha1", KeyCode::Alpha1},
                             {"Alpha2", KeyCode::Alpha2},
                             {"Alpha3", KeyCode::Alpha3},
                             {"Alpha4", KeyCode::Alpha4},
                             {"Alpha5", KeyCode::Alpha5},
                             {"Alpha6", KeyCode::Alpha6},
                             {"Alpha7", KeyCode::Alpha7},
                             {"Alpha8", KeyCode::Alpha8},
                             {"Alpha9", KeyCode::Alpha9},
                             {"Semicolon", KeyCode::Semicolon},
                             {"Equals", KeyCode::Equals},
                             {"LeftBracket", KeyCode::LeftBracket},
                             {"Backslash", KeyCode::Backslash},
                             {"RightBracket", KeyCode::RightBracket},
                             {"BackQuote", KeyCode::BackQuote},
                             {"A", KeyCode::A},
                             {"B", KeyCode::B},
                             {"C", KeyCode::C},
                             {"D", KeyCode::D},
                             {"E", KeyCode::E},
                             {"F", KeyCode::F},
                             {"G", KeyCode::G},
                             {"H", KeyCode::H},
                             {"I", KeyCode::I},
                             {"J", KeyCode::J},
                             {"K", KeyCode::K},
                             {"L", KeyCode::L},
                             {"M", KeyCode::M},
                             {"N", KeyCode::N},
                             {"O", KeyCode::O},
                             {"P", KeyCode::P},
                             {"Q", KeyCode::Q},
                             {"R", KeyCode::R},
                             {"S", KeyCode::S},
                             {"T", KeyCode::T},
                             {"U", KeyCode::U},
                             {"V", KeyCode::V},
                             {"W", KeyCode::W},
                             {"X", KeyCode::X},
                             {"Y", KeyCode::Y},
                             {"Z", KeyCode::Z},
                             {"Delete", KeyCode::Delete},
                             {"Keypad0", KeyCode::Keypad0},
                             {"Keypad1", KeyCode::Keypad1},
                             {"Keypad2", KeyCode::Keypad2},
                             {"Keypad3", KeyCode::Keypad3},
                             {"Keypad4", KeyCode::Keypad4},
                             {"Keypad5", KeyCode::Keypad5},
                             {"Keypad6", KeyCode::Keypad6},
                             {"Keypad7", KeyCode::Keypad7},
                             {"Keypad8", KeyCode::Keypad8},
                             {"Keypad9", KeyCode::Keypad9},
                             {"KeypadPeriod", KeyCode::KeypadPeriod},
                             {"KeypadDivide", KeyCode::KeypadDivide},
                             {"KeypadMultiply", KeyCode::KeypadMultiply},
                             {"KeypadMinus", KeyCode::KeypadMinus},
                             {"KeypadPlus", KeyCode::KeypadPlus},
                             {"KeypadEnter", KeyCode::KeypadEnter},
                             {"KeypadEquals", KeyCode::KeypadEquals},
                             {"UpArrow", KeyCode::UpArrow},
                             {"DownArrow", KeyCode::DownArrow},
                             {"RightArrow", KeyCode::RightArrow},
                             {"LeftArrow", KeyCode::LeftArrow},
                             {"Insert", KeyCode::Insert},
                             {"Home", KeyCode::Home},
                             {"End", KeyCode::End},
                             {"PageUp", KeyCode::PageUp},
                             {"PageDown", KeyCode::PageDown},
                             {"F1", KeyCode::F1},
                             {"F2", KeyCode::F2},
                             {"F3", KeyCode::F3},
                             {"F4", KeyCode::F4},
                             {"F5", KeyCode::F5},
                             {"F6", KeyCode::F6},
                             {"F7", KeyCode::F7},
                             {"F8", KeyCode::F8},
                             {"F9", KeyCode::F9},
                             {"F10", KeyCode::F10},
                             {"F11", KeyCode::F11},
                             {"F12", KeyCode::F12},
                             {"Numlock", KeyCode::Numlock},
                             {"CapsLock", KeyCode::CapsLock},
                             {"ScrollLock", KeyCode::ScrollLock},
                             {"RightShift", KeyCode::RightShift},
                             {"LeftShift", KeyCode::LeftShift},
                             {"RightControl", KeyCode::RightControl},
                             {"LeftControl", KeyCode::LeftControl},
                             {"RightAlt", KeyCode::RightAlt},
                             {"LeftAlt", KeyCode::LeftAlt},
                             {"RightCommand", KeyCode::RightCommand},
                             {"LeftCommand", KeyCode::LeftCommand},
                             {"Menu", KeyCode::Menu}};

// Engine.KeyCode.Space and the like: the numbers Input.GetKey takes.
void PushEnumTables(lua_State* L) {
    std::vector<std::pair<std::string, long long>> keys, phases, orientations;
    for (const auto& key : kKeyCodes)
        keys.emplace_back(key.name, static_cast<int>(key.code));
    LuaBind::SetEnum(
        L, "Engine", "KeyCode", keys,
        "The keys Engine.Input.GetKey, GetKeyDown and GetKeyUp take; a name not listed here is nil.");
    for (auto phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                       TouchPhase::Canceled})
        phases.emplace_back(TouchPhaseName(phase), static_cast<int>(phase));
    LuaBind::SetEnum(L, "Engine", "TouchPhase", phases, "The phase of an Engine.Touch.");
    for (auto [name, value] : {std::pair{"Portrait", ScreenOrientation::Portrait},
                               std::pair{"PortraitUpsideDown", ScreenOrientation::PortraitUpsideDown},
                               std::pair{"LandscapeLeft", ScreenOrientation::LandscapeLeft},
                               std::pair{"LandscapeRight", ScreenOrientation::LandscapeRight},
                               std::pair{"AutoRotation", ScreenOrientation::AutoRotation}})
        orientations.emplace_back(name, static_cast<int>(value));
    LuaBind::SetEnum(L, "Engine", "ScreenOrientation", orientations,
                     "The values of Engine.Screen.orientation.");
}

// Key codes arrive as numbers; one outside the engine's range is simply never held. While a text field
// has the keyboard (the console's command line, a package's text input) the game sees no key and no
// typed text: what is typed there is the field's.
KeyCode Key(int code) {
    return static_cast<KeyCode>(code);
}
bool GameKey(int code, bool (*read)(KeyCode)) {
    return code >= 0 && code < KeyCodeLimit && !Input::KeyboardTaken() && read(Key(code));
}
bool GetKey(int code) {
    return GameKey(code, &Input::GetKey);
}
bool GetKeyDown(int code) {
    return GameKey(code, &Input::GetKeyDown);
}
bool GetKeyUp(int code) {
    return GameKey(code, &Input::GetKeyUp);
}
bool AnyMouseButton(bool (*read)(int)) {
    for (int button = 0; button < 8; ++button)
        if (read(button)) return true;
    return false;
}
bool AnyKey() {
    return Input::KeyboardTaken() ? AnyMouseButton(&Input::GetMouseButton) : Input::AnyKey();
}
bool AnyKeyDown() {
    return Input::KeyboardTaken() ? AnyMouseButton(&Input::GetMouseButtonDown) : Input::AnyKeyDown();
}
int Modifiers() {
    return Input::KeyboardTaken() ? 0 : Input::Modifiers();
}
std::string InputString() {
    return Input::KeyboardTaken() ? std::string() : Input::InputString();
}
std::vector<Touch> Touches() {
    return Input::Touches();
}
int Phase(const Touch& touch) {
    return static_cast<int>(touch.phase);
}

int Orientation() {
    return static_cast<int>(Screen::Orientation());
}
void SetOrientation(int orientation) {
    Screen::Orientation(static_cast<ScreenOrientation>(orientation));
}

Node* CreateNode(const std::string& name, Node* parent) {
    return Node::Create(name, parent);
}
Node* Instantiate(Node* original, Node* parent) {
    if (!original) throw ArgumentNullException("original", "the node to copy is nil");
    return Node::Instantiate(*original, parent);
}
void SetParent(Node& node, Node* parent, std::optional<bool> worldPositionStays) {
    node.SetParent(parent, worldPositionStays.value_or(true));
}
Vector3 EulerAngles(const Node& node) {
    return node.Rotation().EulerAngles();
}
void SetEulerAngles(Node& node, Vector3 degrees) {
    node.Rotation(Quaternion::Euler(degrees));
}
std::vector<Node*> Children(const Node& node) {
    std::vector<Node*> children;
    for (std::size_t i = 0; i < node.ChildCount(); ++i)
        children.push_back(node.GetChild(i));
    return children;
}
std::vector<Component*> Components(const Node& node) {
    std::vector<Component*> components;
    for (const auto& component : node.Components())
        components.push_back(component.get());
    return components;
}
std::string SceneName(const Node& node) {
    return node.GetScene() ? node.GetScene()->Name() : std::string();
}

// The bundle, or nil with a warning saying why.
std::shared_ptr<AssetBundle> LoadBundle(const std::string& path) {
    std::string error;
    auto bundle = AssetBundle::LoadFromFile(path, error);
    if (!bundle) Log::Warning(fmt::format("AssetBundle.LoadFromFile {}: {}", path, error));
    return bundle;
}
// Any asset by name (as its own type), or nil with a warning.
std::shared_ptr<Object> LoadAsset(AssetBundle& bundle, const std::string& name) {
    std::string error;
    auto asset = bundle.LoadAsset(name, AssetTypeDesc{}, error);
    if (!asset) Log::Warning(fmt::format("AssetBundle {}: {}", bundle.Name(), error));
    return asset;
}
void Unload(AssetBundle& bundle, std::optional<bool> unloadAllLoadedObjects) {
    bundle.Unload(unloadAllLoadedObjects.value_or(false));
}

LoadSceneMode Mode(std::optional<bool> additive) {
    return additive.value_or(false) ? LoadSceneMode::Additive : LoadSceneMode::Single;
}
// Scenes are named, not handed out: a scene object ends with its load, a name does not.
bool LoadScene(const std::string& name, std::optional<bool> additive) {
    return SceneManager::LoadScene(name, Mode(additive)) != nullptr;
}
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, std::optional<bool> additive) {
    return SceneManager::LoadSceneAsync(name, Mode(additive));
}
std::string ActiveSceneName() {
    return Runtime::Current().ActiveScene().Name();
}
std::string OperationSceneName(const AsyncOperation& operation) {
    return operation.GetScene() ? operation.GetScene()->Name() : std::string();
}

template <typename C, typename V>
using Getter = V (C::*)() const;
template <typename C, typename V>
using Setter = void (C::*)(V);

}  // namespace

void BindEngineApi(LuaBind::LuaState& state) {
    PushEnumTables(state.L());

    ClassBuilder<Touch>(state, "Engine", "Touch")
        .Property<&Touch::fingerId>("fingerId")
        .Property<&Touch::position>("position")
        .Property<&Touch::rawPosition>("rawPosition")
        .Property<&Touch::deltaPosition>("deltaPosition")
        .Property<&Touch::pressure>("pressure")
        .Property<&Phase>("phase")
        .Doc("an Engine.TouchPhase value")
        .Property<&Touch::tapCount>("tapCount");
    Library(state, "Engine", "Input")
        .Doc(
            "The keyboard, mouse and touches of this frame. While a text field has the keyboard focus (the "
            "console's command line) the game sees no key and no typed text.")
        .Function<&GetKey>("GetKey")
        .Params("key: Engine.KeyCode")
        .Doc("Whether the key is held.")
        .Function<&GetKeyDown>("GetKeyDown")
        .Params("key: Engine.KeyCode")
        .Doc("Whether the key went down in this frame.")
        .Function<&GetKeyUp>("GetKeyUp")
        .Params("key: Engine.KeyCode")
        .Doc("Whether the key went up in this frame.")
        .Property<&AnyKey>("anyKey")
        .Property<&AnyKeyDown>("anyKeyDown")
        .Property<&InputString>("inputString")
        .Doc("the text typed in this frame (UTF-8)")
        .Property<&Modifiers>("modifiers")
        .Function<&Input::GetMouseButton>("GetMouseButton")
        .Params("button")
        .Doc("Whether the mouse button (0 left, 1 right, 2 middle) is held.")
        .Function<&Input::GetMouseButtonDown>("GetMouseButtonDown")
        .Params("button")
        .Function<&Input::GetMouseButtonUp>("GetMouseButtonUp")
        .Params("button")
        .Property<&Input::MousePosition>("mousePosition")
        .Property<&Input::MouseScrollDelta>("mouseScrollDelta")
        .Property<&Input::MousePresent>("mousePresent")
        .Property<&Input::TouchSupported>("touchSupported")
        .Property<&Input::MultiTouchEnabled>("multiTouchEnabled")
        .Property<&Input::TouchCount>("touchCount")
        .Function<&Input::GetTouch>("GetTouch")
        .Params("index")
        .Property<&Touches>("touches");

    Library(state, "Engine", "Screen")
        .Property<&Screen::Width>("width")
        .Property<&Screen::Height>("height")
        .Property<&Screen::Dpi>("dpi")
        .Property<&Screen::SafeArea>("safeArea")
        .Property<&Orientation, &SetOrientation>("orientation")
        .Doc("an Engine.ScreenOrientation value")
        .Property<static_cast<bool (*)()>(&Screen::FullScreen),
                  static_cast<void (*)(bool)>(&Screen::FullScreen)>("fullScreen")
        .Property<static_cast<float (*)()>(&Screen::Brightness),
                  static_cast<void (*)(float)>(&Screen::Brightness)>("brightness")
        .Property<static_cast<int (*)()>(&Screen::SleepTimeout),
                  static_cast<void (*)(int)>(&Screen::SleepTimeout)>("sleepTimeout");

    // More of the node and its transform (the basic members come with the binding layer).
    ClassBuilder<Node>(state, "Engine", "Node")
        .Function<&CreateNode>("New")
        .Params("name, parent")
        .Function<&Instantiate>("Instantiate")
        .Params("original, parent")
        .Doc("A deep copy of the node with its components, under `parent` (or at the root).")
        .Method<&SetParent>("SetParent")
        .Params("parent, worldPositionStays")
        .Method<&Node::IsChildOf>("IsChildOf")
        .Params("parent")
        .Method<&Node::SetAsFirstSibling>("SetAsFirstSibling")
        .Method<&Node::SetAsLastSibling>("SetAsLastSibling")
        .Property<static_cast<Node* (Node::*)()>(&Node::Root)>("root")
        .Property<&Children>("children")
        .Property<&Components>("components")
        .Property<&SceneName>("sceneName")
        .Property<static_cast<Getter<Node, Quaternion>>(&Node::Rotation),
                  static_cast<Setter<Node, Quaternion>>(&Node::Rotation)>("rotation")
        .Property<&EulerAngles, &SetEulerAngles>("eulerAngles")
        .Property<&Node::LossyScale>("lossyScale")
        .Method<&Node::TransformPoint>("TransformPoint")
        .Params("position")
        .Method<&Node::InverseTransformPoint>("InverseTransformPoint")
        .Params("position");

    // The sky material that Core.EngineUtil.SkyBoxMaterial reads and sets.
    ClassBuilder<Material>(state, "Engine", "Material")
        .Base<Object>()
        .Property<&Material::shader, &Material::shader>("shader")
        .Property<&Material::color, &Material::color>("color");
    ClassBuilder<Asset>(state, "Engine", "Asset").Base<Object>();
    ClassBuilder<TextAsset>(state, "Engine", "TextAsset").Base<Asset>().Property<&TextAsset::Text>("text");
    ClassBuilder<Texture2D>(state, "Engine", "Texture2D")
        .Base<Asset>()
        .FastProperty<&Texture2D::Width>("width")
        .FastProperty<&Texture2D::Height>("height");
    ClassBuilder<AudioData>(state, "Engine", "AudioData").Base<Asset>();
    ClassBuilder<Font>(state, "Engine", "Font").Base<Asset>();
    ClassBuilder<Prefab>(state, "Engine", "Prefab")
        .Base<Asset>()
        .Method<&Prefab::Instantiate>("Instantiate")
        .Params("parent");

    ClassBuilder<AssetBundle>(state, "Engine", "AssetBundle")
        .Function<&LoadBundle>("LoadFromFile")
        .Params("path")
        .Doc("The bundle at that file path, or nil with a warning saying why.")
        .Property<&AssetBundle::Name>("name")
        .Method<&AssetBundle::Contains>("Contains")
        .Params("name")
        .Method<&AssetBundle::GetAllAssetNames>("GetAllAssetNames")
        .Method<&AssetBundle::GetAllSceneNames>("GetAllSceneNames")
        .Method<&LoadAsset>("LoadAsset")
        .Params("name")
        .Method<&Unload>("Unload")
        .Params("unloadAllLoadedObjects")
        .Property<&AssetBundle::IsUnloaded>("isUnloaded");

    // The built-in resources folder (texts by path without extension, folder listings).
    Library(state, "Engine", "Resources")
        .Function<&Resources::LoadText>("LoadText")
        .Params("path")
        .Function<&Resources::List>("List")
        .Params("folder");

    ClassBuilder<AsyncOperation>(state, "Engine", "AsyncOperation")
        .FastProperty<&AsyncOperation::IsDone>("isDone")
        .FastProperty<&AsyncOperation::Progress>("progress")
        .Property<&OperationSceneName>("sceneName");
    Library(state, "Engine", "SceneManager")
        .Function<&LoadScene>("LoadScene")
        .Params("name, additive")
        .Doc(
            "Loads the scene of that name (known once its bundle is open), replacing the others unless "
            "`additive`.")
        .Function<&LoadSceneAsync>("LoadSceneAsync")
        .Params("name, additive")
        .Function<&SceneManager::SetActiveScene>("SetActiveScene")
        .Params("name")
        .Function<&SceneManager::IsSceneKnown>("IsSceneKnown")
        .Params("name")
        .Property<&ActiveSceneName>("activeSceneName");

    // The general callback shapes that take engine objects.
    LuaBind::DelegateFactory::Register<Delegate<void(std::shared_ptr<AsyncOperation>)>>("operation");
    LuaBind::DelegateFactory::Register<Delegate<void(Texture2D*)>>("texture");
    LuaBind::DelegateFactory::Register<LogCallback>("condition, stackTrace, type");
}

}  // namespace Core::Lua
