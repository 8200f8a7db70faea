/*
 * Keeps a single screen-wide root for package objects, built on first request on a node that
 * outlives scene loads. A process-wide slot holds a handle to it: Inst() fills the slot,
 * Existing() only reads it and OnDestroy() empties it. Awake() picks up the canvas and scaler from
 * its own node and applies the design size.
 */
#include "uipkg/ui_root.hpp"

#include "base/callback_label.hpp"
#include "gui/canvas.hpp"
#include "gui/canvas_group.hpp"
#include "gui/canvas_scaler.hpp"
#include "gui/event_system.hpp"
#include "gui/graphic_raycaster.hpp"
#include "gui/rect_transform.hpp"
#include "uipkg/ui_package.hpp"

namespace UIPkg {

namespace {

Engine::Handle<UIRoot>& Slot() {
    static Engine::Handle<UIRoot> root;
    return root;
}

void EnsureEventSystem() {
    if (Gui::EventSystem::Current()) return;
    Engine::Node* node = Engine::Node::Create("EventSystem");
    node->AddComponent<Gui::EventSystem>();
    node->AddComponent<Gui::StandaloneInputModule>();
    node->DontDestroyOnLoad();
}

}  // namespace

UIRoot* UIRoot::Inst() {
    if (!Slot()) {
        EnsureEventSystem();
        Engine::Node* node = Engine::Node::Create("UIRoot");
        // Added before UIRoot, because its Awake() fetches the canvas and scaler from this same
        // node and keeps the pointers.
        node->AddComponent<Gui::Canvas>();
        node->AddComponent<Gui::CanvasScaler>();
        node->AddComponent<Gui::GraphicRaycaster>();
        node->AddComponent<Gui::CanvasGroup>();
        Slot() = node->AddComponent<UIRoot>();
        node->DontDestroyOnLoad();
    }
    return Slot().Get();
}

UIRoot* UIRoot::Existing() {
    return Slot().Get();
}

void UIRoot::Awake() {
    UIComponent::Awake();
    isRoot_ = true;
    canvas_ = GetComponent<Gui::Canvas>();
    scaler_ = GetComponent<Gui::CanvasScaler>();
    MakeFullScreen();
    ApplyDesignSize();
}

void UIRoot::OnDestroy() {
    // Empties the slot only if it still refers to this object, so destroying some other root
    // leaves the registered one in place.
    if (Slot().Get() == this) Slot() = nullptr;
}

void UIRoot::ApplyDesignSize() {
    if (!scaler_) return;
    scaler_->UiScaleMode(Gui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler_->ReferenceResolution({UIConfig::designWidth, UIConfig::designHeight});
    // The whole design area stays on screen; the root grows along the screen's longer side.
    scaler_->SetScreenMatchMode(Gui::CanvasScaler::ScreenMatchMode::Expand);
    scaler_->Handle();
}

void UIRoot::SortingOrder(int order) {
    if (canvas_) canvas_->SortingOrder(order);
}

bool UIRoot::RootTouchable() const {
    auto* group = GetComponent<Gui::CanvasGroup>();
    return !group || group->BlocksRaycasts();
}

void UIRoot::RootTouchable(bool touchable) {
    auto* group = GetComponent<Gui::CanvasGroup>();
    // Setting the present state again stops here, so listeners hear real changes only. Without a
    // group there is nothing to switch, and RootTouchable() reports true.
    if (!group || group->BlocksRaycasts() == touchable) return;
    group->BlocksRaycasts(touchable);
    Engine::CallbackLabel label("onTouchableChanged", "UIRoot");
    onTouchableChanged.Invoke(touchable);
}

void UIRoot::SetTouchable(bool touchable) {
    Inst()->RootTouchable(touchable);
}

}  // namespace UIPkg
