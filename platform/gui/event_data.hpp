#pragma once

#include "base/value_types.hpp"
#include "engine/node.hpp"
#include "engine/object.hpp"

namespace Gui {

class Graphic;

// The top-most graphic under a pointer.
struct RaycastResult {
    Engine::Handle<Engine::Node> node;
    Engine::Handle<Graphic> graphic;
    int sortingOrder = 0;
    int depth = 0;  // drawing order within the canvas; later is on top
    Engine::Vector2 screenPosition;
    bool IsValid() const { return static_cast<bool>(node); }
};

namespace PointerButton {
enum Button { Left = 0, Right = 1, Middle = 2 };
}

// The state of one pointer (the mouse, or a finger) handed to every pointer event.
struct PointerEventData {
    int pointerId = -1;  // -1 the mouse, else the finger id
    PointerButton::Button button = PointerButton::Left;
    Engine::Vector2 position;
    Engine::Vector2 delta;  // movement since the previous event of this pointer
    Engine::Vector2 pressPosition;
    Engine::Vector2 scrollDelta;
    float clickTime = 0;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool used = false;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Engine::Handle<Engine::Node> pointerEnter;
    Engine::Handle<Engine::Node> pointerPress;
    Engine::Handle<Engine::Node> rawPointerPress;
    Engine::Handle<Engine::Node> pointerDrag;

    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
    void Use() { used = true; }
};

// The handlers a component implements to receive events; the event system looks for them on the node
// hit and its ancestors.
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};
// Called every frame on the selected node (keyboard input for text fields).
struct IUpdateSelectedHandler {
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected() = 0;
};

// Finding and calling handlers.
struct ExecuteEvents {
    // The handlers of type I among the enabled components of `node`.
    template <typename I>
    static std::vector<I*> Handlers(Engine::Node* node) {
        std::vector<I*> out;
        if (!node || node->IsDestroyed() || !node->ActiveInHierarchy()) return out;
        for (const auto& c : node->Components()) {
            if (c->IsDestroyed() || !c->Enabled()) continue;
            if (auto* h = dynamic_cast<I*>(c.get())) out.push_back(h);
        }
        return out;
    }
    // The nearest node at or above `node` with a handler of type I, or nullptr.
    template <typename I>
    static Engine::Node* GetEventHandler(Engine::Node* node) {
        for (Engine::Node* n = node; n; n = n->Parent()) {
            if (!Handlers<I>(n).empty()) return n;
        }
        return nullptr;
    }
    // Calls `call` on every handler of type I on `node`; false when there was none.
    template <typename I, typename F>
    static bool Execute(Engine::Node* node, F&& call) {
        auto handlers = Handlers<I>(node);
        for (I* h : handlers)
            call(*h);
        return !handlers.empty();
    }
    // Execute on the nearest node with a handler; returns that node or nullptr.
    template <typename I, typename F>
    static Engine::Node* ExecuteHierarchy(Engine::Node* node, F&& call) {
        Engine::Node* target = GetEventHandler<I>(node);
        if (target) Execute<I>(target, call);
        return target;
    }
};

}  // namespace Gui
