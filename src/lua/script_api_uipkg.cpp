/*
 * Describes the UI package system to Lua under the module name "UIPkg". Four steps, run in order
 * by BindUIPkgTypes, register the widget classes, the tweens with their constants, the package and
 * settings tables, and the callback types. Most entries point straight at C++ members; small free
 * functions stand in where a setting, a constant or a fixed signature is needed. The settings live
 * in UIConfig's static members, so a change made by one script is seen by all code that reads
 * them.
 */
#include "lua/script_api_uipkg.hpp"

#include "luabind/class_builder.hpp"
#include "luabind/delegate_factory.hpp"
#include "uipkg/tween.hpp"
#include "uipkg/ui_package.hpp"
#include "uipkg/ui_root.hpp"
#include "uipkg/ui_widgets.hpp"

namespace Core::Lua {

namespace {

using namespace UIPkg;
using LuaBind::ClassBuilder;

// Getter and setter member pointers of an overloaded accessor pair.
template <typename C, typename V>
using Get = V (C::*)() const;
// V must match the declared parameter exactly for the cast to find the overload. Set<C,
// std::string> does not fit a setter that takes const std::string&, which is why
// Controller::SelectedPage spells out its own cast.
template <typename C, typename V>
using Set = void (C::*)(V);

// An enumeration value as a read-only number.
template <auto V>
int Constant() {
    // The value is a template argument because the binding takes a function's address and has no
    // room for a captured value. Each enumerator so gets a function of its own, even where two
    // enumerations share the same number.
    return static_cast<int>(V);
}

// Returns a copy, so a string handed to a script does not change when the setting is replaced
// later.
std::string GetErrorSign() {
    return UIConfig::loaderErrorSign;
}
// Taken by value and moved into the setting, which replaces the earlier URL for the whole process.
void SetErrorSign(std::string url) {
    UIConfig::loaderErrorSign = std::move(url);
}
// Bound without a setter: a script changes the design size through SetDesignSize, which keeps
// width and height in step.
float GetDesignWidth() {
    return UIConfig::designWidth;
}
float GetDesignHeight() {
    return UIConfig::designHeight;
}
// The design size, applied to the root view at once.
void SetDesignSize(float width, float height) {
    // Written as !(x > 0) rather than x <= 0 so that NaN is refused too, since every ordered
    // comparison with NaN is false. Both values are tested before either is stored:
    // SetDesignSize(1280, 0) changes nothing, and the caller gets no error.
    if (!(width > 0) || !(height > 0)) return;
    UIConfig::designWidth = width;
    UIConfig::designHeight = height;
    // ApplyDesignSize takes no arguments, so the new size is stored in UIConfig before the call.
    // When there is no root view the pointer is null and the size is just kept in the settings.
    if (UIRoot* root = UIRoot::Existing()) root->ApplyDesignSize();
}

// Gives the binding one function with a fixed signature: package name first, then resource name.
// The pointer from UIPackage is passed on as it is.
UIObject* CreateObject(const std::string& pkgName, const std::string& resName) {
    return UIPackage::CreateObject(pkgName, resName);
}
// The same for a single URL that names the resource, in place of the two names.
UIObject* CreateObjectFromURL(const std::string& url) {
    return UIPackage::CreateObjectFromURL(url);
}

// Classes are registered with bases ahead of derived ones: UIObject before UIComponent,
// UIComponent before UIRoot and UIList, UIText before UIRichText, UIProgressBar before UISlider.
// Keep this order when adding a widget.
void BindObjects(LuaBind::LuaState& state) {
    // Each property names a getter alone, so a handler can read the event's data but has no
    // property through which to alter it.
    ClassBuilder<EventContext>(state, "UIPkg", "EventContext")
        .Property<&EventContext::Sender>("sender")
        .Property<&EventContext::Type>("type")
        .Property<&EventContext::InputX>("inputX")
        .Property<&EventContext::InputY>("inputY");

    // Where getter and setter share a name, as X does, &UIObject::X by itself is ambiguous and a
    // cast must choose each one; GetName and SetName differ and need none. Casts that spell
    // noexcept compile only while the getter is noexcept. scaleX and scaleY have no setters, so a
    // script changes the scale through SetScale. Members bound here, such as text and url, are
    // inherited by every widget class below.
    ClassBuilder<UIObject>(state, "UIPkg", "UIObject")
        .Base<Engine::Component>()
        .Property<&UIObject::GetName, &UIObject::SetName>("name")
        .Property<static_cast<Get<UIObject, float>>(&UIObject::X),
                  static_cast<Set<UIObject, float>>(&UIObject::X)>("x")
        .Property<static_cast<Get<UIObject, float>>(&UIObject::Y),
                  static_cast<Set<UIObject, float>>(&UIObject::Y)>("y")
        .Property<static_cast<Get<UIObject, float>>(&UIObject::Width),
                  static_cast<Set<UIObject, float>>(&UIObject::Width)>("width")
        .Property<static_cast<Get<UIObject, float>>(&UIObject::Height),
                  static_cast<Set<UIObject, float>>(&UIObject::Height)>("height")
        .Property<static_cast<bool (UIObject::*)() const noexcept>(&UIObject::Visible),
                  static_cast<Set<UIObject, bool>>(&UIObject::Visible)>("visible")
        .Property<static_cast<float (UIObject::*)() const noexcept>(&UIObject::Alpha),
                  static_cast<Set<UIObject, float>>(&UIObject::Alpha)>("alpha")
        .Property<static_cast<bool (UIObject::*)() const noexcept>(&UIObject::Touchable),
                  static_cast<Set<UIObject, bool>>(&UIObject::Touchable)>("touchable")
        .Property<static_cast<Get<UIObject, std::string>>(&UIObject::Text),
                  static_cast<Set<UIObject, std::string>>(&UIObject::Text)>("text")
        .Property<static_cast<Get<UIObject, std::string>>(&UIObject::Url),
                  static_cast<Set<UIObject, std::string>>(&UIObject::Url)>("url")
        .Property<&UIObject::ScaleX>("scaleX")
        .Property<&UIObject::ScaleY>("scaleY")
        .Property<&UIObject::Parent>("parent")
        .Property<&UIObject::IsDisposed>("isDisposed")
        .Method<&UIObject::SetPosition>("SetPosition")
        .Method<&UIObject::SetSize>("SetSize")
        .Method<&UIObject::SetXYWH>("SetXYWH")
        .Method<&UIObject::SetScale>("SetScale")
        .Method<&UIObject::SetPivot>("SetPivot")
        .Method<&UIObject::MakeFullScreen>("MakeFullScreen")
        .Method<&UIObject::SetRelations>("SetRelations")
        .Method<&UIObject::Dispose>("Dispose")
        .Method<&UIObject::RemoveFromParent>("RemoveFromParent")
        .Method<&UIObject::TweenMove>("TweenMove")
        .Method<&UIObject::TweenResize>("TweenResize")
        .Method<&UIObject::TweenFade>("TweenFade")
        .Method<&UIObject::TweenScale>("TweenScale")
        .Event<&UIObject::onClick>("onClick")
        .Event<&UIObject::onTouchBegin>("onTouchBegin")
        .Event<&UIObject::onTouchEnd>("onTouchEnd")
        .Event<&UIObject::onChanged>("onChanged");

    // The selection can be set by index or by page name. The name setter takes a const reference
    // while its getter returns a value, so the Set alias with std::string cannot serve here.
    ClassBuilder<Controller>(state, "UIPkg", "Controller")
        .Property<&Controller::Name>("name")
        .Property<static_cast<int (Controller::*)() const noexcept>(&Controller::SelectedIndex),
                  static_cast<Set<Controller, int>>(&Controller::SelectedIndex)>("selectedIndex")
        .Property<static_cast<Get<Controller, std::string>>(&Controller::SelectedPage),
                  static_cast<void (Controller::*)(const std::string&)>(&Controller::SelectedPage)>(
            "selectedPage")
        .Property<&Controller::PageCount>("pageCount")
        .Method<&Controller::GetPageName>("GetPageName")
        .Event<&Controller::onChanged>("onChanged");

    // RemoveChild and RemoveChildren are bound once with and once without the trailing bool, since
    // a member pointer cannot carry a default argument. Both RemoveChild(child) and
    // RemoveChild(child, true) therefore work from Lua, and RemoveChildren() likewise.
    ClassBuilder<UIComponent>(state, "UIPkg", "UIComponent")
        .Base<UIObject>()
        .Method<&UIComponent::AddChild>("AddChild")
        .Method<&UIComponent::AddChildAt>("AddChildAt")
        .Overloads<static_cast<UIObject* (UIComponent::*)(UIObject*)>(&UIComponent::RemoveChild),
                   static_cast<UIObject* (UIComponent::*)(UIObject*, bool)>(&UIComponent::RemoveChild)>(
            "RemoveChild")
        .Overloads<static_cast<void (UIComponent::*)()>(&UIComponent::RemoveChildren),
                   static_cast<void (UIComponent::*)(bool)>(&UIComponent::RemoveChildren)>("RemoveChildren")
        .Method<&UIComponent::GetChild>("GetChild")
        .Method<&UIComponent::GetChildAt>("GetChildAt")
        .Method<&UIComponent::GetChildIndex>("GetChildIndex")
        .Method<&UIComponent::GetController>("GetController")
        .Method<&UIComponent::GetControllerAt>("GetControllerAt")
        .Property<&UIComponent::NumChildren>("numChildren")
        .Property<&UIComponent::NumControllers>("numControllers");

    // The same static function is offered as a call, UIRoot.Inst(), and as a property,
    // UIRoot.inst. Being a UIComponent, the root takes children through the methods bound above.
    ClassBuilder<UIRoot>(state, "UIPkg", "UIRoot")
        .Base<UIComponent>()
        .Function<&UIRoot::Inst>("Inst")
        .Property<&UIRoot::Inst>("inst")
        .Property<static_cast<bool (UIRoot::*)() const>(&UIRoot::RootTouchable),
                  static_cast<Set<UIRoot, bool>>(&UIRoot::RootTouchable)>("rootTouchable")
        .Event<&UIRoot::onTouchableChanged>("onTouchableChanged");

    ClassBuilder<UIImage>(state, "UIPkg", "UIImage")
        .Base<UIObject>()
        .Property<static_cast<Get<UIImage, Engine::Color>>(&UIImage::Color),
                  static_cast<Set<UIImage, Engine::Color>>(&UIImage::Color)>("color");
    // Font is bound without a cast, which compiles only while it has a single overload; adding a
    // getter of the same name would make &UIText::Font ambiguous. Scripts see it as SetFont and
    // get no matching getter.
    ClassBuilder<UIText>(state, "UIPkg", "UIText")
        .Base<UIObject>()
        .Property<static_cast<Get<UIText, int>>(&UIText::FontSize),
                  static_cast<Set<UIText, int>>(&UIText::FontSize)>("fontSize")
        .Property<static_cast<Get<UIText, Engine::Color>>(&UIText::Color),
                  static_cast<Set<UIText, Engine::Color>>(&UIText::Color)>("color")
        .Method<&UIText::Font>("SetFont");
    // Adds no members of its own; the entry gives scripts the type under its own name, with
    // everything UIText offers.
    ClassBuilder<UIRichText>(state, "UIPkg", "UIRichText").Base<UIText>();
    // Bound directly on UIObject, so the child and controller methods of UIComponent are not part
    // of a button's script interface. selected can be read but not assigned.
    ClassBuilder<UIButton>(state, "UIPkg", "UIButton")
        .Base<UIObject>()
        .Property<static_cast<Get<UIButton, std::string>>(&UIButton::Title),
                  static_cast<Set<UIButton, std::string>>(&UIButton::Title)>("title")
        .Property<&UIButton::Selected>("selected");
    ClassBuilder<UITextInput>(state, "UIPkg", "UITextInput")
        .Base<UIObject>()
        .Property<static_cast<Get<UITextInput, std::string>>(&UITextInput::PromptText),
                  static_cast<Set<UITextInput, std::string>>(&UITextInput::PromptText)>("promptText");
    // Two similar names differ in role: showErrorSign is a setting a script can change, while
    // errorSignShown, like hasContent, only reports the loader's present state.
    ClassBuilder<UILoader>(state, "UIPkg", "UILoader")
        .Base<UIObject>()
        .Property<&UILoader::HasContent>("hasContent")
        .Property<&UILoader::ErrorSignShown>("errorSignShown")
        .Property<static_cast<bool (UILoader::*)() const noexcept>(&UILoader::ShowErrorSign),
                  static_cast<Set<UILoader, bool>>(&UILoader::ShowErrorSign)>("showErrorSign");
    ClassBuilder<UIGraph>(state, "UIPkg", "UIGraph")
        .Base<UIObject>()
        .Property<static_cast<Get<UIGraph, Engine::Color>>(&UIGraph::Color),
                  static_cast<Set<UIGraph, Engine::Color>>(&UIGraph::Color)>("color")
        .Method<&UIGraph::DrawRect>("DrawRect")
        .Method<&UIGraph::DrawEllipse>("DrawEllipse");
    // value and max are both writable; UISlider below gets them by inheritance and adds nothing.
    ClassBuilder<UIProgressBar>(state, "UIPkg", "UIProgressBar")
        .Base<UIObject>()
        .Property<static_cast<float (UIProgressBar::*)() const noexcept>(&UIProgressBar::Value),
                  static_cast<Set<UIProgressBar, float>>(&UIProgressBar::Value)>("value")
        .Property<static_cast<float (UIProgressBar::*)() const noexcept>(&UIProgressBar::Max),
                  static_cast<Set<UIProgressBar, float>>(&UIProgressBar::Max)>("max");
    ClassBuilder<UISlider>(state, "UIPkg", "UISlider").Base<UIProgressBar>();
    ClassBuilder<UIGroup>(state, "UIPkg", "UIGroup").Base<UIComponent>();
    // Several getters return const references, so their casts are written out instead of using Get
    // with a plain value type. itemRenderer and itemProvider hold delegates: a Lua function
    // assigned to them is turned into the matching C++ type, which is why BindCallbacks registers
    // both. scrollPosition is an ordinary read and write property, while ScrollToView is a method.
    ClassBuilder<UIList>(state, "UIPkg", "UIList")
        .Base<UIComponent>()
        .Property<static_cast<int (UIList::*)() const noexcept>(&UIList::NumItems),
                  static_cast<Set<UIList, int>>(&UIList::NumItems)>("numItems")
        .Property<static_cast<const ListItemRenderer& (UIList::*)() const noexcept>(&UIList::ItemRenderer),
                  static_cast<Set<UIList, ListItemRenderer>>(&UIList::ItemRenderer)>("itemRenderer")
        .Property<static_cast<const ListItemProvider& (UIList::*)() const noexcept>(&UIList::ItemProvider),
                  static_cast<Set<UIList, ListItemProvider>>(&UIList::ItemProvider)>("itemProvider")
        .Property<static_cast<const std::string& (UIList::*)() const noexcept>(&UIList::DefaultItem),
                  static_cast<Set<UIList, std::string>>(&UIList::DefaultItem)>("defaultItem")
        .Property<static_cast<float (UIList::*)() const noexcept>(&UIList::ItemSize),
                  static_cast<Set<UIList, float>>(&UIList::ItemSize)>("itemSize")
        .Property<static_cast<float (UIList::*)() const noexcept>(&UIList::LineGap),
                  static_cast<Set<UIList, float>>(&UIList::LineGap)>("lineGap")
        .Property<static_cast<Get<UIList, float>>(&UIList::ScrollPosition),
                  static_cast<Set<UIList, float>>(&UIList::ScrollPosition)>("scrollPosition")
        .Method<&UIList::ScrollToView>("ScrollToView")
        .Method<&UIList::RefreshVirtualList>("RefreshVirtualList")
        .Method<&UIList::ItemIndexOf>("ItemIndexOf")
        .Method<&UIList::ChildIndexToItemIndex>("ChildIndexToItemIndex")
        .Event<&UIList::onClickItem>("onClickItem");
}

void BindTweens(LuaBind::LuaState& state) {
    // No constructor is bound, so a script cannot build a Tweener through this class. Kill is
    // listed twice so that the bool may be left out, as in Kill() and Kill(true).
    ClassBuilder<Tweener>(state, "UIPkg", "Tweener")
        .Method<&Tweener::SetEase>("SetEase")
        .Method<&Tweener::SetDelay>("SetDelay")
        .Method<&Tweener::OnComplete>("OnComplete")
        .Method<&Tweener::OnUpdate>("OnUpdate")
        .Overloads<static_cast<void (Tweener::*)()>(&Tweener::Kill),
                   static_cast<void (Tweener::*)(bool)>(&Tweener::Kill)>("Kill")
        .Property<&Tweener::Completed>("completed")
        .Property<&Tweener::Progress>("progress")
        .Property<&Tweener::Target>("target");
    // Each entry is a getter that returns the enumerator's number, so a script that reads
    // EaseType.QuadOut receives a plain integer. The list is written by hand: an enumerator added
    // in C++ stays invisible to Lua until it gets a line here.
    LuaBind::Library(state, "UIPkg", "EaseType")
        .Property<&Constant<EaseType::Linear>>("Linear")
        .Property<&Constant<EaseType::QuadIn>>("QuadIn")
        .Property<&Constant<EaseType::QuadOut>>("QuadOut")
        .Property<&Constant<EaseType::QuadInOut>>("QuadInOut")
        .Property<&Constant<EaseType::CubicIn>>("CubicIn")
        .Property<&Constant<EaseType::CubicOut>>("CubicOut")
        .Property<&Constant<EaseType::CubicInOut>>("CubicInOut")
        .Property<&Constant<EaseType::SineInOut>>("SineInOut")
        .Property<&Constant<EaseType::BackOut>>("BackOut");
    // Built like EaseType. The numbers come from the C++ enumeration at compile time, so
    // renumbering it needs no change here.
    LuaBind::Library(state, "UIPkg", "Relation")
        .Property<&Constant<Relation::Near>>("Near")
        .Property<&Constant<Relation::Far>>("Far")
        .Property<&Constant<Relation::Center>>("Center")
        .Property<&Constant<Relation::Stretch>>("Stretch");
}

void BindPackageFunctions(LuaBind::LuaState& state) {
    // A table of free functions rather than a class, so scripts call them with a dot and pass no
    // self. CreateObject and CreateObjectFromURL are this file's wrappers; PackageNames is bound
    // directly under another name.
    LuaBind::Library(state, "UIPkg", "UIPackage")
        .Function<&CreateObject>("CreateObject")
        .Function<&CreateObjectFromURL>("CreateObjectFromURL")
        .Function<&UIPackage::PackageNames>("GetPackageNames");
    // loaderErrorSign can be assigned. The two design dimensions are read-only properties, so that
    // a change passes through SetDesignSize with its range test and its update of the root view.
    LuaBind::Library(state, "UIPkg", "UIConfig")
        .Property<&GetErrorSign, &SetErrorSign>("loaderErrorSign")
        .Property<&GetDesignWidth>("designWidth")
        .Property<&GetDesignHeight>("designHeight")
        .Function<&SetDesignSize>("SetDesignSize");
}

// The UI package system's callback types: Lua functions (with or without a self table) become them,
// through the delegate factory or through UIPkg.Callbacks.<Type>(func [, self]).
void BindCallbacks(LuaBind::LuaState& state) {
    using LuaBind::DelegateFactory;
    // Registration goes by C++ type, not by Lua name, so a type that serves under several names
    // below needs one entry here.
    DelegateFactory::Register<EventCallback0>();
    DelegateFactory::Register<EventCallback1>();
    DelegateFactory::Register<ListItemRenderer>();
    DelegateFactory::Register<ListItemProvider>();
    DelegateFactory::Register<TweenCallback1>();
    DelegateFactory::Register<CreateObjectCallback>();
    DelegateFactory::Register<TextureAction>();
    DelegateFactory::Register<PackageItemAction>();
    DelegateFactory::Register<LoadResource>();
    // PlayCompleteCallback and TransitionHook are further names for EventCallback0, so all three
    // makers produce the same delegate type.
    LuaBind::Library(state, "UIPkg", "Callbacks")
        .CallbackMaker<EventCallback0>("EventCallback0")
        .CallbackMaker<EventCallback1>("EventCallback1")
        .CallbackMaker<ListItemRenderer>("ListItemRenderer")
        .CallbackMaker<ListItemProvider>("ListItemProvider")
        .CallbackMaker<TweenCallback>("TweenCallback")
        .CallbackMaker<TweenCallback1>("TweenCallback1")
        .CallbackMaker<EventCallback0>("PlayCompleteCallback")
        .CallbackMaker<EventCallback0>("TransitionHook")
        .CallbackMaker<CreateObjectCallback>("CreateObjectCallback")
        .CallbackMaker<TextureAction>("TextureAction")
        .CallbackMaker<PackageItemAction>("PackageItemAction")
        .CallbackMaker<LoadResource>("LoadResource");
}

}  // namespace

void BindUIPkgTypes(LuaBind::LuaState& state) {
    // Widgets come first. UIPackageLoader, registered by the UI package binder after this function
    // returns, derives from the UILoader class bound in this step.
    BindObjects(state);
    BindTweens(state);
    BindPackageFunctions(state);
    BindCallbacks(state);
}

}  // namespace Core::Lua
