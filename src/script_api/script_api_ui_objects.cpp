/*
 * Publishes the UI package system to Lua as module UIPkg. One entry point runs four steps: the
 * object classes, the tweens with their number tables, the package functions with the settings,
 * and the callback types. Accessors that share one C++ name are told apart by casts, and settings
 * held as plain variables go through small wrapper functions. Lua functions assigned to lists,
 * events or tweens rely on the delegate types registered in the last step.
 */
#include "script_api/script_api_ui_objects.hpp"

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
// V must match the setter's parameter exactly. Controller's SelectedPage setter takes a const
// std::string&, which Set<Controller, std::string> would not match, so that cast is written out in
// full.
template <typename C, typename V>
using Set = void (C::*)(V);

// An enumeration value as a read-only number.
template <auto V>
int Constant() {
    // V is a template argument, so each enumerator gets a function of its own whose address can be
    // handed to Property. Scripts receive the enumerator's underlying number.
    return static_cast<int>(V);
}

// The setting is a variable, while the property is built from functions, hence this wrapper. It
// returns a copy, so the caller holds no reference to the setting.
std::string GetErrorSign() {
    return UIConfig::loaderErrorSign;
}
// Only stores the new address. No loader is told here, unlike SetDesignSize, which applies its
// change to the root view.
void SetErrorSign(std::string url) {
    UIConfig::loaderErrorSign = std::move(url);
}
// Width and height have getters alone, because they change as a pair through SetDesignSize and the
// root view is then updated once for both.
float GetDesignWidth() {
    return UIConfig::designWidth;
}
float GetDesignHeight() {
    return UIConfig::designHeight;
}
// The design size, applied to the root view at once.
void SetDesignSize(float width, float height) {
    // Written as !(width > 0) so that NaN is refused along with zero and negative sizes; width <=
    // 0 would let NaN through. Both values are checked before either is stored, so
    // SetDesignSize(720, 0) leaves the old width and height in place.
    if (!(width > 0) || !(height > 0)) return;
    // ApplyDesignSize takes no arguments, so both settings are stored before it is called.
    UIConfig::designWidth = width;
    UIConfig::designHeight = height;
    // Existing may give null; then only the settings change and there is no view to update.
    if (UIRoot* root = UIRoot::Existing()) root->ApplyDesignSize();
}

// Goes straight to the package system. UIPackageManager's CreateObject, in module Core.UIPackage,
// loads the package first; this one makes no such call.
UIObject* CreateObject(const std::string& pkgName, const std::string& resName) {
    return UIPackage::CreateObject(pkgName, resName);
}
UIObject* CreateObjectFromURL(const std::string& url) {
    return UIPackage::CreateObjectFromURL(url);
}

// Each class is registered after the one it names as its base: UIObject before UIComponent,
// UIComponent before UIRoot, UIGroup and UIList, UIText before UIRichText, and UIProgressBar
// before UISlider. Keep that order when adding a class.
void BindObjects(LuaBind::LuaState& state) {
    // It names no base, so an event context has none of the members of UIObject. Its four
    // properties are given without setters, so a handler reads them and does not write them.
    ClassBuilder<EventContext>(state, "UIPkg", "EventContext")
        .Doc("What an event handler receives: the object that raised it and the pointer position.")
        .Property<&EventContext::Sender>("sender")
        .Property<&EventContext::Type>("type")
        .Property<&EventContext::InputX>("inputX")
        .Property<&EventContext::InputY>("inputY");

    // The root of the widget classes below, so a member added here reaches all of them, text and
    // url included. Getters cast through Get may be noexcept or not; those written out as const
    // noexcept must really be noexcept, or the cast fails to compile. scaleX and scaleY have no
    // setter beside them, and SetScale takes both values at once.
    ClassBuilder<UIObject>(state, "UIPkg", "UIObject")
        .Base<Engine::Component>()
        .Property<&UIObject::GetName, &UIObject::SetName>("name")
        .FastProperty<static_cast<Get<UIObject, float>>(&UIObject::X),
                      static_cast<Set<UIObject, float>>(&UIObject::X)>("x")
        .FastProperty<static_cast<Get<UIObject, float>>(&UIObject::Y),
                      static_cast<Set<UIObject, float>>(&UIObject::Y)>("y")
        .FastProperty<static_cast<Get<UIObject, float>>(&UIObject::Width),
                      static_cast<Set<UIObject, float>>(&UIObject::Width)>("width")
        .FastProperty<static_cast<Get<UIObject, float>>(&UIObject::Height),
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
        .FastMethod<&UIObject::SetPosition>("SetPosition")
        .Params("x, y")
        .Doc("Moves the object's top-left corner to (x, y) in its parent.")
        .FastMethod<&UIObject::SetSize>("SetSize")
        .Params("width, height")
        .FastMethod<&UIObject::SetXYWH>("SetXYWH")
        .Params("x, y, width, height")
        .Method<&UIObject::SetScale>("SetScale")
        .Params("x, y")
        .Method<&UIObject::SetPivot>("SetPivot")
        .Params("x, y")
        .Doc(
            "The point (0..1 of the size) that scale and rotation turn around; x, y stay the top-left "
            "corner.")
        .Method<&UIObject::MakeFullScreen>("MakeFullScreen")
        .Method<&UIObject::SetRelations>("SetRelations")
        .Params("horizontal: UIPkg.Relation, vertical: UIPkg.Relation")
        .Method<&UIObject::Dispose>("Dispose")
        .Method<&UIObject::RemoveFromParent>("RemoveFromParent")
        .Method<&UIObject::TweenMove>("TweenMove")
        .Params("endValue, duration")
        .Method<&UIObject::TweenResize>("TweenResize")
        .Params("endValue, duration")
        .Method<&UIObject::TweenFade>("TweenFade")
        .Params("endValue, duration")
        .Method<&UIObject::TweenScale>("TweenScale")
        .Params("endValue, duration")
        .Event<&UIObject::onClick>("onClick")
        .Params("context")
        .Event<&UIObject::onTouchBegin>("onTouchBegin")
        .Event<&UIObject::onTouchEnd>("onTouchEnd")
        .Event<&UIObject::onChanged>("onChanged");

    // A controller is not a UIObject: it has no base here and so no position, size or visibility.
    // The current page can be read and set in two ways, as an int through selectedIndex or as a
    // string through selectedPage.
    ClassBuilder<Controller>(state, "UIPkg", "Controller")
        .Property<&Controller::Name>("name")
        .Property<static_cast<int (Controller::*)() const noexcept>(&Controller::SelectedIndex),
                  static_cast<Set<Controller, int>>(&Controller::SelectedIndex)>("selectedIndex")
        .Property<static_cast<Get<Controller, std::string>>(&Controller::SelectedPage),
                  static_cast<void (Controller::*)(const std::string&)>(&Controller::SelectedPage)>(
            "selectedPage")
        .Property<&Controller::PageCount>("pageCount")
        .Method<&Controller::GetPageName>("GetPageName")
        .Params("index")
        .Event<&Controller::onChanged>("onChanged");

    // RemoveChild and RemoveChildren each come in a form with the dispose flag and a form without
    // it. When a script leaves the flag out, the shorter C++ overload decides what happens to the
    // child, not this binding. The kAnyUIObject text only describes the result for editors, since
    // a child's real class is known only at run time.
    ClassBuilder<UIComponent>(state, "UIPkg", "UIComponent")
        .Base<UIObject>()
        .Method<&UIComponent::AddChild>("AddChild")
        .Params("child")
        .Method<&UIComponent::AddChildAt>("AddChildAt")
        .Params("child, index")
        .Overloads<static_cast<UIObject* (UIComponent::*)(UIObject*)>(&UIComponent::RemoveChild),
                   static_cast<UIObject* (UIComponent::*)(UIObject*, bool)>(&UIComponent::RemoveChild)>(
            "RemoveChild")
        .Params("child, dispose")
        .Overloads<static_cast<void (UIComponent::*)()>(&UIComponent::RemoveChildren),
                   static_cast<void (UIComponent::*)(bool)>(&UIComponent::RemoveChildren)>("RemoveChildren")
        .Params("dispose")
        .Method<&UIComponent::GetChild>("GetChild")
        .Params("name")
        .Returns(kAnyUIObject)
        .Doc("The child of that name (or path \"group.child\"), as its own class; nil when there is none.")
        .Method<&UIComponent::GetChildAt>("GetChildAt")
        .Params("index")
        .Returns(kAnyUIObject)
        .Method<&UIComponent::GetChildIndex>("GetChildIndex")
        .Params("child")
        .Method<&UIComponent::GetController>("GetController")
        .Params("name")
        .Method<&UIComponent::GetControllerAt>("GetControllerAt")
        .Params("index")
        .Property<&UIComponent::NumChildren>("numChildren")
        .Property<&UIComponent::NumControllers>("numControllers");

    // Inst is bound twice from the same C++ function, so UIRoot.Inst() and UIRoot.inst reach the
    // same code. SetDesignSize above uses Existing instead, whose result it checks for null.
    ClassBuilder<UIRoot>(state, "UIPkg", "UIRoot")
        .Base<UIComponent>()
        .Function<&UIRoot::Inst>("Inst")
        .Property<&UIRoot::Inst>("inst")
        .Property<static_cast<bool (UIRoot::*)() const>(&UIRoot::RootTouchable),
                  static_cast<Set<UIRoot, bool>>(&UIRoot::RootTouchable)>("rootTouchable")
        .Event<&UIRoot::onTouchableChanged>("onTouchableChanged");

    // Engine::Color is the value's type, while UIImage::Color is the accessor pair; the casts need
    // both.
    ClassBuilder<UIImage>(state, "UIPkg", "UIImage")
        .Base<UIObject>()
        .Property<static_cast<Get<UIImage, Engine::Color>>(&UIImage::Color),
                  static_cast<Set<UIImage, Engine::Color>>(&UIImage::Color)>("color");
    // SetFont is the script's name for the C++ member Font. It is bound as a method, so there is
    // no font property to read back.
    ClassBuilder<UIText>(state, "UIPkg", "UIText")
        .Base<UIObject>()
        .Property<static_cast<Get<UIText, int>>(&UIText::FontSize),
                  static_cast<Set<UIText, int>>(&UIText::FontSize)>("fontSize")
        .Property<static_cast<Get<UIText, Engine::Color>>(&UIText::Color),
                  static_cast<Set<UIText, Engine::Color>>(&UIText::Color)>("color")
        .Method<&UIText::Font>("SetFont")
        .Params("name");
    // Adds no members: scripts use fontSize, color and SetFont from UIText and the rest from
    // UIObject. The registration gives rich text a class name of its own, which kAnyUIObject
    // lists.
    ClassBuilder<UIRichText>(state, "UIPkg", "UIRichText").Base<UIText>();
    // The script base is UIObject and not UIComponent, so this class offers no GetChild or
    // GetController on a button.
    ClassBuilder<UIButton>(state, "UIPkg", "UIButton")
        .Base<UIObject>()
        .Property<static_cast<Get<UIButton, std::string>>(&UIButton::Title),
                  static_cast<Set<UIButton, std::string>>(&UIButton::Title)>("title")
        .Property<&UIButton::Selected>("selected");
    // The prompt is a property apart from the text that the input inherits from UIObject.
    ClassBuilder<UITextInput>(state, "UIPkg", "UITextInput")
        .Base<UIObject>()
        .Property<static_cast<Get<UITextInput, std::string>>(&UITextInput::PromptText),
                  static_cast<Set<UITextInput, std::string>>(&UITextInput::PromptText)>("promptText");
    // Two names that are easy to mix up: showErrorSign can be set by a script, while
    // errorSignShown has no setter beside it. What to load is given through the url inherited from
    // UIObject. UIPackageLoader, in module Core.UIPackage, names this class as its base.
    ClassBuilder<UILoader>(state, "UIPkg", "UILoader")
        .Base<UIObject>()
        .Property<&UILoader::HasContent>("hasContent")
        .Property<&UILoader::ErrorSignShown>("errorSignShown")
        .Property<static_cast<bool (UILoader::*)() const noexcept>(&UILoader::ShowErrorSign),
                  static_cast<Set<UILoader, bool>>(&UILoader::ShowErrorSign)>("showErrorSign");
    // Both draw methods take a fill and no size or position.
    ClassBuilder<UIGraph>(state, "UIPkg", "UIGraph")
        .Base<UIObject>()
        .Property<static_cast<Get<UIGraph, Engine::Color>>(&UIGraph::Color),
                  static_cast<Set<UIGraph, Engine::Color>>(&UIGraph::Color)>("color")
        .Method<&UIGraph::DrawRect>("DrawRect")
        .Params("fill")
        .Method<&UIGraph::DrawEllipse>("DrawEllipse")
        .Params("fill");
    // Only value and max are offered, so a script finds no property for a lower bound.
    ClassBuilder<UIProgressBar>(state, "UIPkg", "UIProgressBar")
        .Base<UIObject>()
        .Property<static_cast<float (UIProgressBar::*)() const noexcept>(&UIProgressBar::Value),
                  static_cast<Set<UIProgressBar, float>>(&UIProgressBar::Value)>("value")
        .Property<static_cast<float (UIProgressBar::*)() const noexcept>(&UIProgressBar::Max),
                  static_cast<Set<UIProgressBar, float>>(&UIProgressBar::Max)>("max");
    // Adds nothing of its own: a slider's value and max are those of the progress bar above.
    ClassBuilder<UISlider>(state, "UIPkg", "UISlider").Base<UIProgressBar>();
    // Adds nothing of its own either; the child and controller methods come from UIComponent.
    ClassBuilder<UIGroup>(state, "UIPkg", "UIGroup").Base<UIComponent>();
    // itemRenderer and itemProvider hold delegates, so a Lua function assigned to them has to be
    // converted first. BindCallbacks registers both types: the renderer is called with (index,
    // item), the provider with (index). ChildIndexToItemIndex exists because a child's index and
    // an item's index are separate numbers; do not pass one where the other is meant.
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
        .Params("index")
        .Method<&UIList::RefreshVirtualList>("RefreshVirtualList")
        .Method<&UIList::ItemIndexOf>("ItemIndexOf")
        .Params("item")
        .Method<&UIList::ChildIndexToItemIndex>("ChildIndexToItemIndex")
        .Params("childIndex")
        .Event<&UIList::onClickItem>("onClickItem");
}

// Publishes the tween handle and the two tables of numbers that scripts pass where C++ expects an
// enumeration. Kill has a form with the complete flag and one without, and as with RemoveChild the
// shorter C++ overload decides the default.
void BindTweens(LuaBind::LuaState& state) {
    ClassBuilder<Tweener>(state, "UIPkg", "Tweener")
        .Method<&Tweener::SetEase>("SetEase")
        .Params("ease: UIPkg.EaseType")
        .Method<&Tweener::SetDelay>("SetDelay")
        .Params("seconds")
        .Method<&Tweener::OnComplete>("OnComplete")
        .Params("callback")
        .Method<&Tweener::OnUpdate>("OnUpdate")
        .Params("callback")
        .Overloads<static_cast<void (Tweener::*)()>(&Tweener::Kill),
                   static_cast<void (Tweener::*)(bool)>(&Tweener::Kill)>("Kill")
        .Params("complete")
        .Property<&Tweener::Completed>("completed")
        .Property<&Tweener::Progress>("progress")
        .Property<&Tweener::Target>("target");
    // The numbers are read from the C++ enumeration, so renumbering it carries over to scripts
    // that use these names. A new enumerator stays out of their reach until it gets a line here.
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
    // The values for SetRelations, which takes the horizontal one first:
    // SetRelations(Relation.Center, Relation.Stretch) centres across and stretches down.
    LuaBind::Library(state, "UIPkg", "Relation")
        .Property<&Constant<Relation::Near>>("Near")
        .Property<&Constant<Relation::Far>>("Far")
        .Property<&Constant<Relation::Center>>("Center")
        .Property<&Constant<Relation::Stretch>>("Stretch");
}

void BindPackageFunctions(LuaBind::LuaState& state) {
    // The two create functions are the wrappers above, while GetPackageNames is bound directly to
    // the C++ function PackageNames. Both creators return a plain UIObject pointer in C++, so
    // Returns lists the classes that the object may really have.
    LuaBind::Library(state, "UIPkg", "UIPackage")
        .Function<&CreateObject>("CreateObject")
        .Params("pkgName, resName")
        .Returns(kAnyUIObject)
        .Function<&CreateObjectFromURL>("CreateObjectFromURL")
        .Params("url")
        .Returns(kAnyUIObject)
        .Function<&UIPackage::PackageNames>("GetPackageNames");
    // Only loaderErrorSign can be assigned. The design size is read as two properties but changed
    // by one call, which keeps the check for positive values in a single place.
    LuaBind::Library(state, "UIPkg", "UIConfig")
        .Property<&GetErrorSign, &SetErrorSign>("loaderErrorSign")
        .Property<&GetDesignWidth>("designWidth")
        .Property<&GetDesignHeight>("designHeight")
        .Function<&SetDesignSize>("SetDesignSize")
        .Params("width, height");
}

// The UI package system's callback types: Lua functions (with or without a self table) become them,
// through the delegate factory or through UIPkg.Callbacks.<Type>(func [, self]).
void BindCallbacks(LuaBind::LuaState& state) {
    using LuaBind::DelegateFactory;
    // Without a text the callback has no arguments to describe. For the others, the text names the
    // arguments in the order in which the Lua function receives them.
    DelegateFactory::Register<EventCallback0>();
    DelegateFactory::Register<EventCallback1>("context");
    // A renderer is therefore written as function(index, item), with the index first.
    DelegateFactory::Register<ListItemRenderer>("index, item");
    DelegateFactory::Register<ListItemProvider>("index");
    DelegateFactory::Register<TweenCallback1>("tweener");
    DelegateFactory::Register<CreateObjectCallback>("object");
    DelegateFactory::Register<TextureAction>("texture");
    DelegateFactory::Register<PackageItemAction>("name");
    // Four arguments, the last being named destroyMethod; the names must stay in the order of the
    // delegate's C++ parameters.
    DelegateFactory::Register<LoadResource>("name, extension, type, destroyMethod");
    // PlayCompleteCallback and TransitionHook are further names for EventCallback0, so all three
    // makers give the same delegate type. A change to that type reaches all of them.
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

// Called by BindUIPackageApi before it registers its own classes, since its loader derives from
// the UILoader registered here.
void BindUIPkgTypes(LuaBind::LuaState& state) {
    BindObjects(state);
    BindTweens(state);
    BindPackageFunctions(state);
    BindCallbacks(state);
}

}  // namespace Core::Lua
