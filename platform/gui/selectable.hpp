#pragma once

#include <memory>

#include "base/event.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "gui/event_data.hpp"
#include "gui/graphic.hpp"

namespace Gui {

// Tint colours of a selectable per state, multiplied by `colorMultiplier`, faded over `fadeDuration`.
struct ColorBlock {
    Engine::Color normalColor = Engine::Color::White();
    Engine::Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Engine::Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Engine::Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Engine::Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
    static ColorBlock DefaultColorBlock() { return {}; }
    bool operator==(const ColorBlock&) const = default;
};

// Base of the controls the pointer and the keyboard focus act on. With the colour-tint transition its
// target graphic shows the state: normal, highlighted (pointer over), pressed, selected (focus) or
// disabled (not interactable, or under a canvas group that is not).
class Selectable : public Engine::Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  public:
    enum class Transition { None = 0, ColorTint = 1 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    bool Interactable() const noexcept { return interactable_; }
    void Interactable(bool interactable);
    bool IsInteractable() const;
    Transition GetTransition() const noexcept { return transition_; }
    void SetTransition(Transition t) { transition_ = t; }
    const ColorBlock& Colors() const noexcept { return colors_; }
    void Colors(const ColorBlock& colors);
    Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
    void TargetGraphic(Graphic* graphic);
    SelectionState CurrentSelectionState() const;
    // Gives this control the keyboard focus.
    void Select();

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;

    void RemapAfterClone(const Engine::CloneMap& map) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void CopySelectableTo(Selectable& copy) const;
    void ApplyState(bool instant);

    bool isPointerInside_ = false;
    bool isPointerDown_ = false;
    bool hasSelection_ = false;

  private:
    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    Engine::Handle<Graphic> targetGraphic_;
    Graphic* targetRaw_ = nullptr;  // the original's graphic, until a copy is remapped
    SelectionState shown_ = SelectionState::Normal;
    bool shownValid_ = false;
};

// A selectable that raises OnClick when clicked (pressed and released over it) while interactable.
class Button : public Selectable, public IPointerClickHandler {
  public:
    Engine::Event<> onClick;
    void OnPointerClick(PointerEventData& data) override;
    std::shared_ptr<Engine::Component> Clone() const override;
};

}  // namespace Gui
