#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/delegate.hpp"
#include "base/event.hpp"
#include "base/value_types.hpp"
#include "engine/component.hpp"
#include "engine/node.hpp"
#include "gui/event_data.hpp"
#include "uipkg/package_format.hpp"

namespace Gui {
class RectTransform;
class CanvasGroup;
class Image;
}  // namespace Gui

namespace UIPkg {

class UIComponent;
class UIObject;
class UIPackage;
class Controller;
class Tweener;

// What an event handler is told: the object it was raised on, the event's name and, for pointer
// events, where the pointer was in the root view's units (top-left origin, y downwards).
class EventContext {
  public:
    EventContext(UIObject* sender, std::string type, Engine::Vector2 input);
    UIObject* Sender() const;
    const std::string& Type() const noexcept { return type_; }
    float InputX() const noexcept { return input_.x; }
    float InputY() const noexcept { return input_.y; }

  private:
    Engine::Handle<UIObject> sender_;
    std::string type_;
    Engine::Vector2 input_;
};

// UI callbacks: with the event's context, and without.
using EventCallback1 = Engine::Delegate<void(std::shared_ptr<EventContext>)>;
using EventCallback0 = Engine::Delegate<void()>;

// An object's event: handlers get the context. Adding the first handler makes the object receive
// pointer input (owner's hook).
class EventListener {
  public:
    using Handler = EventCallback1;
    explicit EventListener(UIObject* owner, const char* type) : owner_(owner), type_(type) {}
    void Add(Handler handler);
    void Remove(const Handler& handler) { event_.Remove(handler); }
    void Clear() { event_.Clear(); }
    bool Empty() const noexcept { return event_.Empty(); }
    // Raises the event with a context for `input` (root units).
    void Call(Engine::Vector2 input = {}, UIObject* sender = nullptr) const;

  private:
    UIObject* owner_;
    const char* type_;
    Engine::Event<std::shared_ptr<EventContext>> event_;
};

// A node of a package's object tree: a rectangle on a UI node, placed in its parent component in design
// units (x, y of the top-left corner from the parent's top-left corner, y downwards), with its
// relations deciding how it follows the parent's size. The node owns the object; scripts hold weak
// handles, so a disposed object is an error to use rather than a dangling one.
class UIObject : public Engine::Component {
  public:
    UIObject();
    ~UIObject() override;

    const std::string& GetName() const;
    void SetName(std::string name);
    ObjectType GetType() const noexcept { return type_; }

    float X() const;
    void X(float x);
    float Y() const;
    void Y(float y);
    float Width() const;
    void Width(float width);
    float Height() const;
    void Height(float height);
    void SetPosition(float x, float y);
    void SetSize(float width, float height);
    // x, y, width, height at once.
    void SetXYWH(float x, float y, float width, float height);

    bool Visible() const noexcept { return visible_; }
    void Visible(bool visible);
    float Alpha() const noexcept { return alpha_; }
    void Alpha(float alpha);
    float ScaleX() const;
    float ScaleY() const;
    void SetScale(float x, float y);
    // The pivot as a fraction of the size from the top-left corner; scaling happens about it.
    void SetPivot(float x, float y);
    bool Touchable() const noexcept { return touchable_; }
    void Touchable(bool touchable);

    // Relations to the parent: how this object follows the parent's size on each axis.
    void SetRelations(Relation horizontal, Relation vertical);
    // Fills the parent and follows its size.
    void MakeFullScreen();

    // What the object shows as text (labels, button titles, inputs); empty for the others.
    virtual std::string Text() const { return {}; }
    virtual void Text(std::string text) {}
    // A loader's source, a button's icon; empty for the others.
    virtual std::string Url() const { return {}; }
    virtual void Url(std::string url) {}

    UIComponent* Parent() const noexcept { return parent_; }
    UIPackage* Package() const noexcept { return package_.get(); }
    // Removes this object from its parent and destroys it with everything below it.
    void Dispose();
    bool IsDisposed() const noexcept { return IsDestroyed(); }
    void RemoveFromParent();

    // Tweens of position, size, alpha and scale from the current value.
    std::shared_ptr<Tweener> TweenMove(Engine::Vector2 end, float duration);
    std::shared_ptr<Tweener> TweenResize(Engine::Vector2 end, float duration);
    std::shared_ptr<Tweener> TweenFade(float end, float duration);
    std::shared_ptr<Tweener> TweenScale(Engine::Vector2 end, float duration);

    EventListener onClick{this, "onClick"};
    EventListener onTouchBegin{this, "onTouchBegin"};
    EventListener onTouchEnd{this, "onTouchEnd"};
    EventListener onChanged{this, "onChanged"};

    // The root view's units (top-left origin, y down) of a screen point.
    static Engine::Vector2 ScreenToRoot(Engine::Vector2 screen);

    Gui::RectTransform* Rect() const noexcept { return rect_; }
    std::string ToString() const;

    // Set-up from a description (the package's object builder).
    virtual void Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package);
    // Pointer input reaching this object (when it listens or is interactive).
    virtual void HandlePointerDown(Gui::PointerEventData& data);
    virtual void HandlePointerUp(Gui::PointerEventData& data);
    virtual void HandleClick(Gui::PointerEventData& data);
    // Makes the node receive pointer input: the event relay, and a hit area when it draws nothing.
    void ListenToPointer();
    // Controller page visibility.
    void SetGear(Controller* controller, std::vector<std::uint16_t> pages);
    void UpdateGear();

  protected:
    void Awake() override;
    // The parent's size in design units (0 without a parent).
    Engine::Vector2 ParentSize() const;
    // A graphic that takes pointer hits when the object draws none of its own.
    virtual bool HasHitGraphic() const { return false; }
    void ApplyActive();

    ObjectType type_ = ObjectType::Component;
    bool isRoot_ = false;
    std::shared_ptr<UIPackage> package_;
    Gui::RectTransform* rect_ = nullptr;

  private:
    friend class UIComponent;
    void ApplyRect(float x, float y, float width, float height);
    Gui::CanvasGroup* Group();

    UIComponent* parent_ = nullptr;
    bool visible_ = true;
    bool gearVisible_ = true;
    float alpha_ = 1;
    bool touchable_ = true;
    bool listening_ = false;
    Gui::CanvasGroup* group_ = nullptr;
    std::shared_ptr<Controller> gearController_;
    std::vector<std::uint16_t> gearPages_;
};

// Named pages of a component; selecting a page shows the children whose gear names it.
class Controller : public std::enable_shared_from_this<Controller> {
  public:
    Controller(UIComponent* owner, const ControllerDesc& desc);
    const std::string& Name() const noexcept { return name_; }
    int SelectedIndex() const noexcept { return selected_; }
    // Out-of-range pages are ignored; raises onChanged when the page changes.
    void SelectedIndex(int index);
    std::string SelectedPage() const;
    void SelectedPage(const std::string& page);
    int PageCount() const noexcept { return static_cast<int>(pages_.size()); }
    std::string GetPageName(int index) const;

    Engine::Event<> onChanged;

  private:
    friend class UIObject;
    void Apply();

    std::string name_;
    std::vector<std::string> pages_;
    int selected_ = 0;
    std::vector<Engine::Handle<UIObject>> targets_;
};

// A container of child objects with a size; built from a package component by name.
class UIComponent : public UIObject {
  public:
    UIComponent();

    // Adds (or moves) `child` to the end; its x, y and size stay as they are in design units.
    UIObject* AddChild(UIObject* child);
    UIObject* AddChildAt(UIObject* child, int index);
    // Takes `child` out (it keeps existing, as a root without a parent), or disposes it.
    UIObject* RemoveChild(UIObject* child, bool dispose);
    UIObject* RemoveChild(UIObject* child) { return RemoveChild(child, false); }
    void RemoveChildren(bool dispose);
    void RemoveChildren() { RemoveChildren(false); }
    // The first direct child of that name, or a descendant by a "a.b" path; nullptr when none.
    UIObject* GetChild(const std::string& name) const;
    UIObject* GetChildAt(int index) const;
    int NumChildren() const;
    int GetChildIndex(const UIObject* child) const;
    Controller* GetController(const std::string& name) const;
    Controller* GetControllerAt(int index) const;
    int NumControllers() const noexcept { return static_cast<int>(controllers_.size()); }

    void SetupComponent(const ComponentDesc& desc, const std::shared_ptr<UIPackage>& package);
    // The node children go under, and taking a child already built there as this component's own.
    Engine::Node* ChildContainerNode() const { return ChildContainer(); }
    void Adopt(UIObject* child) { child->parent_ = this; }
    const std::vector<std::shared_ptr<Controller>>& Controllers() const noexcept { return controllers_; }

  protected:
    bool HasHitGraphic() const override;
    // The node children are placed under (a list's content node); this node by default.
    virtual Engine::Node* ChildContainer() const { return GetNode(); }
    std::vector<std::shared_ptr<Controller>> controllers_;
};

// The object component on `node`, or nullptr.
UIObject* ObjectOf(const Engine::Node* node);

}  // namespace UIPkg
