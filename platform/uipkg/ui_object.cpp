/*
 * Lets callers place UI objects in design units from the parent's top-left corner, y downwards, on
 * top of a RectTransform that measures upwards from anchors. Getters convert one way and nearly
 * all setters end in ApplyRect, which converts back; code that changes anchors, pivot or parent
 * first reads the rectangle, makes the change and then applies the rectangle again. Awake sets up
 * the rect that all of this uses. Pointer events travel from a relay on the node to the object's
 * listeners, and a Controller shows or hides its target objects by page. Components keep no child
 * list of their own: children are found through the nodes below the container.
 */
#include "uipkg/ui_object.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "base/callback_label.hpp"
#include "engine/screen.hpp"
#include "gui/canvas.hpp"
#include "gui/canvas_group.hpp"
#include "gui/image.hpp"
#include "gui/rect_transform.hpp"
#include "uipkg/tween.hpp"
#include "uipkg/ui_package.hpp"
#include "uipkg/ui_root.hpp"

namespace UIPkg {

namespace {

// Forwards the pointer events of its node to the node's object.
class EventRelay final : public Engine::Component,
                         public Gui::IPointerDownHandler,
                         public Gui::IPointerUpHandler,
                         public Gui::IPointerClickHandler {
  public:
    explicit EventRelay(UIObject* owner) : owner_(owner) {}
    void OnPointerDown(Gui::PointerEventData& data) override { owner_->HandlePointerDown(data); }
    void OnPointerUp(Gui::PointerEventData& data) override { owner_->HandlePointerUp(data); }
    void OnPointerClick(Gui::PointerEventData& data) override { owner_->HandleClick(data); }

  private:
    UIObject* owner_;  // on the same node: lives as long as this relay
};

// Turns NaN and infinities into 0, so that one bad number does not spread through the
// parent-relative arithmetic to related children.
float Clean(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// Returns a pair for one axis, not a point: x is the minimum anchor and y the maximum. Stretch has
// them at opposite edges, so the size follows the parent. The values fit the horizontal axis;
// SetRelations has its own for the vertical.
Engine::Vector2 Anchor(Relation r) {
    switch (r) {
        case Relation::Near:
            return {0, 0};
        case Relation::Far:
            return {1, 1};
        case Relation::Center:
            return {0.5f, 0.5f};
        case Relation::Stretch:
            return {0, 1};
    }
    return {0, 0};
}

}  // namespace

EventContext::EventContext(UIObject* sender, std::string type, Engine::Vector2 input)
    : sender_(sender), type_(std::move(type)), input_(input) {}

UIObject* EventContext::Sender() const {
    return sender_.Get();
}

// Adding a handler is what makes the owner take pointer events, so an object gets no relay or hit
// area on account of a listener that nobody uses. An empty handler changes nothing.
void EventListener::Add(Handler handler) {
    if (!handler) return;
    event_.Add(std::move(handler));
    owner_->ListenToPointer();
}

void EventListener::Call(Engine::Vector2 input, UIObject* sender) const {
    // Leaves before the path and the context are built, which keeps events without listeners
    // cheap.
    if (event_.Empty()) return;
    const std::string path = owner_ && owner_->GetNode() ? owner_->GetNode()->HierarchyPath() : std::string();
    // Stays in scope until every handler has returned.
    Engine::CallbackLabel label(type_, path);
    event_.Invoke(std::make_shared<EventContext>(sender ? sender : owner_, type_, input));
}

UIObject::UIObject() = default;
UIObject::~UIObject() = default;

void UIObject::Awake() {
    rect_ = Gui::EnsureRectTransform(GetNode());
    // Looked up once and shared by all objects; a negative result becomes layer 0.
    static const int uiLayer = std::max(0, Engine::Layers::NameToLayer("UI"));
    GetNode()->Layer(uiLayer);
    // Top-left corner pivot: x, y are the corner's, and scaling happens about it unless set.
    rect_->AnchorMin({0, 1});
    rect_->AnchorMax({0, 1});
    rect_->Pivot({0, 1});
}

const std::string& UIObject::GetName() const {
    return GetNode()->Name();
}

void UIObject::SetName(std::string name) {
    GetNode()->Name(std::move(name));
}

// A 0 can also mean that the axis does not matter, so the result serves the formulas below and is
// not a general way to ask for the parent's size.
Engine::Vector2 UIObject::ParentSize() const {
    if (!parent_) return {0, 0};
    // The geometry below multiplies the parent's width by the horizontal anchors and its height by
    // (1 - vertical anchors): with the top-left anchors objects have unless related otherwise, neither
    // counts, and the walk up to the root canvas is skipped.
    const auto aMin = rect_->AnchorMin(), aMax = rect_->AnchorMax();
    const bool width = aMin.x != 0 || aMax.x != 0, height = aMin.y != 1 || aMax.y != 1;
    return {width ? parent_->Width() : 0, height ? parent_->Height() : 0};
}

float UIObject::Width() const {
    // The root is measured by its canvas. isRoot_ is what makes the static_cast valid.
    if (isRoot_) return static_cast<const UIRoot*>(this)->GetCanvas()->Size().x;
    const auto parent = ParentSize();
    // With both anchors at one point the first term is 0 and sizeDelta is the width itself.
    // Stretched across a parent of 800 with a sizeDelta of -40, the object is 760 wide.
    return (rect_->AnchorMax().x - rect_->AnchorMin().x) * parent.x + rect_->SizeDelta().x;
}

float UIObject::Height() const {
    if (isRoot_) return static_cast<const UIRoot*>(this)->GetCanvas()->Size().y;
    const auto parent = ParentSize();
    return (rect_->AnchorMax().y - rect_->AnchorMin().y) * parent.y + rect_->SizeDelta().y;
}

float UIObject::X() const {
    // Tied to the right edge of a parent 800 wide with an offset of -120, the left edge is at 1 *
    // 800 - 120 = 680.
    return rect_->AnchorMin().x * ParentSize().x + rect_->OffsetMin().x;
}

float UIObject::Y() const {
    const auto parent = ParentSize();
    // The top edge measured up from the parent's bottom, then turned into a distance from its top.
    // In a parent 600 high, an anchor of 0.5 and an offset of 250 give 550, so Y is 50.
    const float topUp = rect_->AnchorMax().y * parent.y + rect_->OffsetMax().y;
    return parent.y - topUp;
}

// Places the object under the anchors and pivot it has now, leaving both unchanged. Negative sizes
// become 0.
void UIObject::ApplyRect(float x, float y, float width, float height) {
    x = Clean(x), y = Clean(y);
    width = std::max(0.0f, Clean(width)), height = std::max(0.0f, Clean(height));
    const auto parent = ParentSize();
    const auto aMin = rect_->AnchorMin(), aMax = rect_->AnchorMax();
    const float topUp = parent.y - y;
    // Take a parent of 800 x 600, an object stretched across and tied to the bottom, and a
    // rectangle of 20, 30, 700, 50. topUp is 570, offsetMin is (20, 520) and offsetMax is (720 -
    // 800, 570) = (-80, 570). That makes sizeDelta (-100, 50) and, with a top-left pivot,
    // anchoredPosition (20, 570).
    const Engine::Vector2 offsetMin{x - aMin.x * parent.x, topUp - height - aMin.y * parent.y};
    const Engine::Vector2 offsetMax{x + width - aMax.x * parent.x, topUp - aMax.y * parent.y};
    // sizeDelta and anchoredPosition from the two corners and the pivot, in one step.
    const Engine::Vector2 size = offsetMax - offsetMin;
    const auto pivot = rect_->Pivot();
    rect_->SizeDelta(size);
    rect_->AnchoredPosition(offsetMin + size.Scale(pivot));
}

// Each single-value setter reads the other three values back and applies the whole rectangle, so
// cleaning and clamping happen in one place.
void UIObject::X(float x) {
    ApplyRect(x, Y(), Width(), Height());
}
void UIObject::Y(float y) {
    ApplyRect(X(), y, Width(), Height());
}
void UIObject::Width(float width) {
    ApplyRect(X(), Y(), width, Height());
}
void UIObject::Height(float height) {
    ApplyRect(X(), Y(), Width(), height);
}
void UIObject::SetPosition(float x, float y) {
    ApplyRect(x, y, Width(), Height());
}
void UIObject::SetSize(float width, float height) {
    ApplyRect(X(), Y(), width, height);
}
void UIObject::SetXYWH(float x, float y, float width, float height) {
    ApplyRect(x, y, width, height);
}

void UIObject::SetRelations(Relation horizontal, Relation vertical) {
    // Read under the old anchors and applied again under the new ones, so the object stays where
    // it is and only its response to later changes of the parent's size differs.
    const float x = X(), y = Y(), w = Width(), h = Height();
    const auto hx = Anchor(horizontal);
    // Vertical anchors count from the bottom: "near" (top) is 1.
    const Engine::Vector2 v = vertical == Relation::Stretch  ? Engine::Vector2{0, 1}
                              : vertical == Relation::Center ? Engine::Vector2{0.5f, 0.5f}
                              : vertical == Relation::Far    ? Engine::Vector2{0, 0}
                                                             : Engine::Vector2{1, 1};
    // Both pairs hold minimum and maximum, so their x parts form one corner and their y parts the
    // other.
    rect_->AnchorMin({hx.x, v.x});
    rect_->AnchorMax({hx.y, v.y});
    ApplyRect(x, y, w, h);
}

// With the anchors on all four edges and no size difference, the object covers its parent and
// keeps doing so when that is resized. The pivot makes no difference here.
void UIObject::MakeFullScreen() {
    rect_->AnchorMin({0, 0});
    rect_->AnchorMax({1, 1});
    rect_->SizeDelta({0, 0});
    rect_->AnchoredPosition({0, 0});
}

void UIObject::ApplyActive() {
    // The two flags are kept apart so that neither overrides the other: Visible(true) on a page
    // where the gear hides the object takes effect once the page changes.
    const bool active = visible_ && gearVisible_;
    if (GetNode()->ActiveSelf() != active) GetNode()->SetActive(active);
}

void UIObject::Visible(bool visible) {
    visible_ = visible;
    ApplyActive();
}

// Created on first need, so objects that stay opaque and touchable carry no CanvasGroup.
Gui::CanvasGroup* UIObject::Group() {
    if (!group_) group_ = GetNode()->AddComponent<Gui::CanvasGroup>();
    return group_;
}

void UIObject::Alpha(float alpha) {
    alpha_ = std::clamp(Clean(alpha), 0.0f, 1.0f);
    // Once a group exists, 1 has to be written too, or the object would keep its earlier fade.
    if (group_ || alpha_ != 1) Group()->Alpha(alpha_);
}

float UIObject::ScaleX() const {
    return GetNode()->LocalScale().x;
}
float UIObject::ScaleY() const {
    return GetNode()->LocalScale().y;
}
// Negative factors are kept. The scale goes to the node rather than through the rect, which is
// therefore marked dirty by hand.
void UIObject::SetScale(float x, float y) {
    GetNode()->LocalScale({Clean(x), Clean(y), 1});
    rect_->SetDirty();
}

void UIObject::SetPivot(float px, float py) {
    const float x = X(), y = Y(), w = Width(), h = Height();
    // Callers count py from the top, the rect from the bottom: (0.5, 0.25) becomes (0.5, 0.75).
    // Applying the rectangle again afterwards keeps the corner in place, since the stored position
    // is the pivot's.
    rect_->Pivot({std::clamp(Clean(px), 0.0f, 1.0f), 1 - std::clamp(Clean(py), 0.0f, 1.0f)});
    ApplyRect(x, y, w, h);
}

void UIObject::Touchable(bool touchable) {
    touchable_ = touchable;
    // As with Alpha, a group is made only to block touches, but an existing one is updated both
    // ways.
    if (group_ || !touchable) Group()->BlocksRaycasts(touchable);
}

void UIObject::Dispose() {
    if (IsDestroyed()) return;
    // Detaches first, so the parent stops counting this object at once. False, because the node is
    // destroyed right after. A second call returns at the top.
    if (parent_) parent_->RemoveChild(this, false);
    Engine::Object::Destroy(GetNode());
}

// The object survives without a parent and can be added again.
void UIObject::RemoveFromParent() {
    if (parent_) parent_->RemoveChild(this, false);
}

std::shared_ptr<Tweener> UIObject::TweenMove(Engine::Vector2 end, float duration) {
    // The start value is the one at the time of this call, even if a delay is set on the tween
    // afterwards. The same holds for the three below.
    return Tweener::Start(this, TweenProperty::Position, {X(), Y()}, end, duration);
}
std::shared_ptr<Tweener> UIObject::TweenResize(Engine::Vector2 end, float duration) {
    return Tweener::Start(this, TweenProperty::Size, {Width(), Height()}, end, duration);
}
std::shared_ptr<Tweener> UIObject::TweenFade(float end, float duration) {
    // Tweens carry pairs; alpha uses the first number and leaves the second at 0.
    return Tweener::Start(this, TweenProperty::Alpha, {alpha_, 0}, {end, 0}, duration);
}
std::shared_ptr<Tweener> UIObject::TweenScale(Engine::Vector2 end, float duration) {
    return Tweener::Start(this, TweenProperty::Scale, {ScaleX(), ScaleY()}, end, duration);
}

// Screen positions count from the bottom, the result from the top. At scale 2 on a screen 1080
// high, (400, 1000) becomes (200, 40). Without a root canvas the scale is 1.
Engine::Vector2 UIObject::ScreenToRoot(Engine::Vector2 screen) {
    float scale = 1;
    if (UIRoot* root = UIRoot::Existing(); root && root->GetCanvas())
        scale = root->GetCanvas()->ScaleFactor();
    const float height = static_cast<float>(Engine::Screen::Height());
    return {screen.x / scale, (height - screen.y) / scale};
}

std::string UIObject::ToString() const {
    // The name is kept by the node, so a destroyed object must not ask for it.
    if (IsDestroyed()) return "UIObject (disposed)";
    return fmt::format("{} \"{}\"", ObjectTypeName(type_), GetName());
}

// Only values that differ from ObjectDesc's defaults are applied, so this expects a fresh object:
// a default in desc does not reset an earlier setting. Position, size and relations are not set
// here.
void UIObject::Setup(const ObjectDesc& desc, const std::shared_ptr<UIPackage>& package) {
    package_ = package;
    // x, y stay the top-left corner's, as from SetPivot: the pivot only says what scale turns around.
    if (desc.pivotX != 0 || desc.pivotY != 0) SetPivot(desc.pivotX, desc.pivotY);
    if (desc.scaleX != 1 || desc.scaleY != 1) GetNode()->LocalScale({desc.scaleX, desc.scaleY, 1});
    if (desc.alpha != 1) Alpha(desc.alpha);
    if (!desc.touchable) Touchable(false);
    if (!desc.visible) Visible(false);
}

void UIObject::HandlePointerDown(Gui::PointerEventData& data) {
    onTouchBegin.Call(ScreenToRoot(data.position));
}
void UIObject::HandlePointerUp(Gui::PointerEventData& data) {
    onTouchEnd.Call(ScreenToRoot(data.position));
}
void UIObject::HandleClick(Gui::PointerEventData& data) {
    onClick.Call(ScreenToRoot(data.position));
}

void UIObject::ListenToPointer() {
    // Runs once per object. A second relay on the node would deliver each event twice.
    if (listening_ || IsDestroyed()) return;
    listening_ = true;
    GetNode()->AddComponent<EventRelay>(this);
    // The pointer needs a graphic to hit, so one is added only if the object declares none and its
    // node has none.
    if (!HasHitGraphic() && !GetComponent<Gui::Graphic>()) {
        // An invisible hit area: it is not drawn (alpha 0) but takes the pointer.
        GetNode()->AddComponent<Gui::Image>()->Color({0, 0, 0, 0});
    }
}

void UIObject::SetGear(Controller* controller, std::vector<std::uint16_t> pages) {
    // The object shares ownership of the controller, while the controller holds only handles back,
    // so the two do not keep each other alive. shared_from_this requires a controller that a
    // shared_ptr owns, as SetupComponent makes them.
    gearController_ = controller ? controller->shared_from_this() : nullptr;
    gearPages_ = std::move(pages);
    if (controller) controller->targets_.emplace_back(this);
    // Applied at once, because the controller calls its targets only when the page changes.
    UpdateGear();
}

void UIObject::UpdateGear() {
    if (!gearController_) {
        gearVisible_ = true;
    } else {
        const int page = gearController_->SelectedIndex();
        // With pages 0 and 2 the object shows on those and hides on page 1; with an empty list it
        // is always hidden.
        gearVisible_ = std::find(gearPages_.begin(), gearPages_.end(), page) != gearPages_.end();
    }
    ApplyActive();
}

Controller::Controller(UIComponent* owner, const ControllerDesc& desc)
    : name_(desc.name), pages_(desc.pages), selected_(desc.selected) {}

void Controller::SelectedIndex(int index) {
    // An invalid index and the current page are both ignored, so onChanged fires only for a real
    // change.
    if (index < 0 || index >= PageCount() || index == selected_) return;
    selected_ = index;
    // Targets are updated before onChanged, so handlers already see the visibility of the new
    // page.
    Apply();
    Engine::CallbackLabel label("onChanged of controller", name_);
    onChanged.Invoke();
}

std::string Controller::SelectedPage() const {
    return GetPageName(selected_);
}

void Controller::SelectedPage(const std::string& page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    // An unknown page name leaves the selection as it is; of two equal names the first is taken.
    if (it != pages_.end()) SelectedIndex(static_cast<int>(it - pages_.begin()));
}

std::string Controller::GetPageName(int index) const {
    // An index out of range gives an empty string, which also covers a controller without pages.
    return index >= 0 && index < PageCount() ? pages_[index] : std::string();
}

void Controller::Apply() {
    // Handles of destroyed objects go first, as the loop below uses each one without a test.
    std::erase_if(targets_, [](const Engine::Handle<UIObject>& h) { return !h; });
    for (const auto& target : targets_)
        target->UpdateGear();
}

UIComponent::UIComponent() {
    type_ = ObjectType::Component;
}

bool UIComponent::HasHitGraphic() const {
    // Makes ListenToPointer look for a graphic on the node and add the invisible area if there is
    // none.
    return false;
}

UIObject* UIComponent::AddChild(UIObject* child) {
    // For an object that is already a child, the count includes it, and the clamp in AddChildAt
    // brings the index back to the last place.
    return AddChildAt(child, NumChildren());
}

UIObject* UIComponent::AddChildAt(UIObject* child, int index) {
    // The child is returned even when it was not added, so the result does not tell whether it
    // worked.
    if (!child || child->IsDestroyed() || child == this) return child;
    for (UIComponent* p = this; p; p = p->Parent()) {
        if (p == child) return child;  // a component cannot hold its own ancestor
    }
    // Read before the move, while the old parent's size still applies; ApplyRect then restores the
    // same numbers under the new one. The old parent needs no notice, since it finds its children
    // through the nodes.
    const float x = child->X(), y = child->Y(), w = child->Width(), h = child->Height();
    child->rect_->SetParent(ChildContainer(), false);
    child->parent_ = this;
    child->ApplyRect(x, y, w, h);
    // The new child is counted by now, so the last valid index is one less than the count.
    child->GetNode()->SetSiblingIndex(std::clamp(index, 0, NumChildren() - 1));
    return child;
}

UIObject* UIComponent::RemoveChild(UIObject* child, bool dispose) {
    // An object that is not a child here comes back untouched, even with dispose set.
    if (!child || child->parent_ != this) return child;
    const float x = child->X(), y = child->Y(), w = child->Width(), h = child->Height();
    child->parent_ = nullptr;
    if (dispose) {
        Engine::Object::Destroy(child->GetNode());
        return nullptr;
    }
    child->rect_->SetParent(nullptr, false);
    // With parent_ cleared the parent's size counts as 0, so the full size moves into sizeDelta: a
    // stretched child 760 wide in a parent of 800 goes from -40 to 760 and still reports 760.
    child->ApplyRect(x, y, w, h);
    return child;
}

void UIComponent::RemoveChildren(bool dispose) {
    // From the end, so that removing one child does not shift the indices still to come.
    for (int i = NumChildren() - 1; i >= 0; --i)
        RemoveChild(GetChildAt(i), dispose);
}

// Looks at direct children only; a dot leads one level down, so "panel.ok" finds "ok" inside
// "panel". The first live child with the leading name decides: if it is no component, or lacks the
// rest, the result is null and later children of the same name are not tried.
UIObject* UIComponent::GetChild(const std::string& name) const {
    const auto dot = name.find('.');
    const std::string first = dot == std::string::npos ? name : name.substr(0, dot);
    Engine::Node* container = ChildContainer();
    for (std::size_t i = 0; i < container->ChildCount(); ++i) {
        Engine::Node* node = container->GetChild(i);
        if (node->IsDestroyed() || node->Name() != first) continue;
        UIObject* child = ObjectOf(node);
        if (!child) continue;
        if (dot == std::string::npos) return child;
        auto* component = dynamic_cast<UIComponent*>(child);
        return component ? component->GetChild(name.substr(dot + 1)) : nullptr;
    }
    return nullptr;
}

UIObject* UIComponent::GetChildAt(int index) const {
    Engine::Node* container = ChildContainer();
    int seen = 0;
    for (std::size_t i = 0; i < container->ChildCount(); ++i) {
        UIObject* child = ObjectOf(container->GetChild(i));
        // Plain nodes and destroyed objects take no index. NumChildren skips the same ones, and
        // loops from 0 to its count depend on that.
        if (!child || child->IsDestroyed()) continue;
        if (seen++ == index) return child;
    }
    return nullptr;
}

int UIComponent::NumChildren() const {
    Engine::Node* container = ChildContainer();
    int n = 0;
    for (std::size_t i = 0; i < container->ChildCount(); ++i) {
        UIObject* child = ObjectOf(container->GetChild(i));
        if (child && !child->IsDestroyed()) ++n;
    }
    return n;
}

int UIComponent::GetChildIndex(const UIObject* child) const {
    for (int i = 0, n = NumChildren(); i < n; ++i) {
        if (GetChildAt(i) == child) return i;
    }
    return -1;
}

Controller* UIComponent::GetController(const std::string& name) const {
    for (const auto& c : controllers_) {
        if (c->Name() == name) return c.get();
    }
    return nullptr;
}

Controller* UIComponent::GetControllerAt(int index) const {
    return index >= 0 && index < NumControllers() ? controllers_[index].get() : nullptr;
}

void UIComponent::SetupComponent(const ComponentDesc& desc, const std::shared_ptr<UIPackage>& package) {
    package_ = package;
    // Keeps the description's order, so an ObjectDesc's gearController fits GetControllerAt. Child
    // objects are not created here, and calling this twice would add the controllers twice.
    for (const auto& c : desc.controllers)
        controllers_.push_back(std::make_shared<Controller>(this, c));
}

UIObject* ObjectOf(const Engine::Node* node) {
    if (!node) return nullptr;
    for (const auto& c : node->Components()) {
        // This lookup stands in for a child list: it tells UI objects from plain nodes and passes
        // over components already destroyed.
        if (auto* o = dynamic_cast<UIObject*>(c.get()); o && !c->IsDestroyed()) return o;
    }
    return nullptr;
}

}  // namespace UIPkg
