#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/component.hpp"
#include "gui/event_data.hpp"

namespace Gui {

class StandaloneInputModule;

// Routes pointer and keyboard input to the UI: raycasts over every canvas (highest sorting order
// first), keeps the selected node (keyboard focus) and drives the input module on its node once a
// frame. The most recently enabled one is Current().
class EventSystem : public Engine::Component {
  public:
    static EventSystem* Current();

    // Pixels a pointer moves from its press before a drag begins.
    int PixelDragThreshold() const noexcept { return dragThreshold_; }
    void PixelDragThreshold(int pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }

    Engine::Node* SelectedNode() const { return selected_.Get(); }
    // Moves the keyboard focus: the old node gets OnDeselect, the new one OnSelect.
    void SetSelectedNode(Engine::Node* node);
    bool AlreadySelecting() const noexcept { return selecting_; }

    // Every raycast target under the point, top-most first.
    std::vector<RaycastResult> RaycastAll(Engine::Vector2 screen) const;
    // True when a pointer is over a UI graphic (the mouse when id is -1).
    bool IsPointerOverNode(int pointerId = -1) const;

    std::shared_ptr<Engine::Component> Clone() const override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    friend class StandaloneInputModule;
    int dragThreshold_ = 10;
    Engine::Handle<Engine::Node> selected_;
    bool selecting_ = false;
    std::map<int, Engine::Handle<Engine::Node>> hovered_;
};

// Turns the mouse (or, when there are touches, the touches) into pointer events: enter/exit, down,
// up, click, initialize-potential-drag, begin-drag/drag/end-drag after the drag threshold, scroll; and
// sends the per-frame update to the selected node.
class StandaloneInputModule : public Engine::Component {
  public:
    void Process(EventSystem& system);
    // The state of a pointer as of this frame (the mouse is -1), or nullptr.
    const PointerEventData* GetPointerData(int pointerId) const;

    std::shared_ptr<Engine::Component> Clone() const override {
        return std::make_shared<StandaloneInputModule>();
    }

  private:
    void ProcessPress(EventSystem& system, PointerEventData& data, bool pressed, bool released);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(EventSystem& system, PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, Engine::Node* target);
    void Release(PointerEventData& data);

    std::map<int, PointerEventData> pointers_;
    bool mouseSeen_ = false;
};

}  // namespace Gui
