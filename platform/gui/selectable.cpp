/*
 * Keeps the interaction state of a control and shows it as a tint on its target graphic. Pointer
 * and focus events only set flags; ApplyState then derives one state from them and starts a
 * cross-fade when that state differs from the one last shown. Clearing shownValid_ forces the next
 * ApplyState to tint again even if the state is the same. Button adds the click on top of this.
 */
#include "gui/selectable.hpp"

#include "base/callback_label.hpp"
#include "engine/node.hpp"
#include "gui/canvas_group.hpp"
#include "gui/event_system.hpp"

namespace Gui {

void Selectable::Awake() {
    EnsureRectTransform(GetNode());
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    shownValid_ = false;
    ApplyState(true);
}

void Selectable::OnDisable() {
    // No flag survives disabling, so a control disabled while pressed doesn't come back pressed.
    // The graphic returns to white at once, without the tint.
    isPointerInside_ = isPointerDown_ = hasSelection_ = false;
    if (transition_ == Transition::ColorTint) {
        if (Graphic* g = targetGraphic_.Get()) g->CrossFadeColor(Engine::Color::White(), 0, true, true);
    }
    shownValid_ = false;
}

void Selectable::Update() {
    ApplyState(false);  // a canvas group above may have changed
}

void Selectable::Interactable(bool interactable) {
    if (interactable_ == interactable) return;
    interactable_ = interactable;
    // A control that can no longer be used gives up the focus, but only if the event system still
    // has this node selected.
    if (!interactable && hasSelection_) {
        if (auto* es = EventSystem::Current(); es && es->SelectedNode() == GetNode()) {
            es->SetSelectedNode(nullptr);
        }
    }
    ApplyState(false);
}

bool Selectable::IsInteractable() const {
    return interactable_ && CombinedGroupState(GetNode()).interactable;
}

void Selectable::Colors(const ColorBlock& colors) {
    colors_ = colors;
    // The state itself hasn't changed, so without this the new colours would wait for the next
    // state change.
    shownValid_ = false;
    ApplyState(false);
}

void Selectable::TargetGraphic(Graphic* graphic) {
    targetGraphic_ = graphic;
    shownValid_ = false;
    ApplyState(true);
}

// The order of the tests is the priority: a focused control under the pointer shows Selected, not
// Highlighted, and Disabled hides all the others.
Selectable::SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyState(bool instant) {
    SelectionState state = CurrentSelectionState();
    // Update calls this each frame; returning here keeps it from requesting a new fade every time.
    if (shownValid_ && state == shown_) return;
    shown_ = state;
    shownValid_ = true;
    if (transition_ != Transition::ColorTint) return;
    Graphic* g = targetGraphic_.Get();
    if (!g) return;
    Engine::Color c = colors_.normalColor;
    switch (state) {
        case SelectionState::Normal:
            c = colors_.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors_.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors_.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors_.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors_.disabledColor;
            break;
    }
    float m = colors_.colorMultiplier;
    // The multiplier scales alpha too: at 0.5, an opaque white normal colour becomes 0.5 in all
    // four channels.
    g->CrossFadeColor({c.r * m, c.g * m, c.b * m, c.a * m}, instant ? 0 : colors_.fadeDuration, true, true);
}

void Selectable::Select() {
    // A call made while a selection change is already under way is ignored.
    if (auto* es = EventSystem::Current(); es && !es->AlreadySelecting()) es->SetSelectedNode(GetNode());
}

void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    ApplyState(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    ApplyState(false);
}
void Selectable::OnPointerDown(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    if (IsInteractable()) Select();
    // Set even when not interactable: Disabled outranks it, but Pressed appears if the control
    // becomes interactable while the button is held.
    isPointerDown_ = true;
    ApplyState(false);
}
void Selectable::OnPointerUp(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    isPointerDown_ = false;
    ApplyState(false);
}
void Selectable::OnSelect() {
    hasSelection_ = true;
    ApplyState(false);
}
void Selectable::OnDeselect() {
    hasSelection_ = false;
    ApplyState(false);
}

// The copy gets the original's graphic only as a raw pointer, its handle staying empty until
// RemapAfterClone translates the pointer through the clone map.
void Selectable::CopySelectableTo(Selectable& copy) const {
    copy.interactable_ = interactable_;
    copy.transition_ = transition_;
    copy.colors_ = colors_;
    copy.targetRaw_ = targetGraphic_.Get();
    copy.targetGraphic_ = nullptr;
}

void Selectable::RemapAfterClone(const Engine::CloneMap& map) {
    if (targetRaw_) targetGraphic_ = map.Map(targetRaw_);
    targetRaw_ = nullptr;
}

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    if (onClick.Empty()) return;
    const std::string path = GetNode()->HierarchyPath();
    Engine::CallbackLabel label("button", path);
    onClick.Invoke();
}

// Listeners of onClick are not carried over; the copy starts with an empty event.
std::shared_ptr<Engine::Component> Button::Clone() const {
    auto copy = std::make_shared<Button>();
    CopySelectableTo(*copy);
    return copy;
}

}  // namespace Gui
