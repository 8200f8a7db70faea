#pragma once

#include "base/event.hpp"
#include "uipkg/ui_object.hpp"

namespace Gui {
class Canvas;
class CanvasScaler;
}  // namespace Gui

namespace UIPkg {

// The root of everything the packages show: a screen-overlay canvas that scales the design size
// (UIConfig) to the screen, matching the shorter side, on a node kept across scene loads. Its size
// in design units follows the screen's aspect. It owns the touch switch: while not touchable, no
// object under it gets pointer input.
class UIRoot : public UIComponent {
  public:
    // The root, made on first use (with an event system when there is none).
    static UIRoot* Inst();
    // The root when it exists, else nullptr (does not make one).
    static UIRoot* Existing();

    // The touch switch. Raises onTouchableChanged when it changes.
    bool RootTouchable() const;
    void RootTouchable(bool touchable);
    // The touch switch of the root (made if needed), as a plain function for handler lists: a
    // console's visibility change calls SetTouchable(!visible).
    static void SetTouchable(bool touchable);
    Engine::Event<bool> onTouchableChanged;

    Gui::Canvas* GetCanvas() const noexcept { return canvas_; }
    // Re-applies UIConfig's design size.
    void ApplyDesignSize();
    // Canvas drawing order (the developer console draws above the default 0).
    void SortingOrder(int order);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    Gui::Canvas* canvas_ = nullptr;
    Gui::CanvasScaler* scaler_ = nullptr;
};

}  // namespace UIPkg
