/*
 * Turns mouse and touch input into pointer, drag, scroll and selection events on UI nodes. Each
 * Update of the current event system lets its input module find the top-most hit for a pointer,
 * then handle press and release, hover changes and dragging in that order, and finally serves the
 * selected node. What a pointer is doing lives in its PointerEventData between frames, so one step
 * decides what the next may do. The module also writes the hovered node back to the system, where
 * IsPointerOverNode reads it.
 */
#include "gui/event_system.hpp"

#include <algorithm>

#include "engine/node.hpp"
#include "engine/time.hpp"
#include "gui/canvas.hpp"
#include "gui/graphic_raycaster.hpp"
#include "window/input.hpp"

namespace Gui {

namespace {

std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

}  // namespace

EventSystem* EventSystem::Current() {
    auto& s = Systems();
    // Searched from the back, so the system enabled last wins and an earlier one takes over when
    // it is disabled.
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        if (!(*it)->IsDestroyed() && (*it)->IsActiveAndEnabled()) return *it;
    }
    return nullptr;
}

void EventSystem::OnEnable() {
    Systems().push_back(this);
}

void EventSystem::OnDisable() {
    auto& s = Systems();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

void EventSystem::SetSelectedNode(Engine::Node* node) {
    if (selecting_) return;  // a select handler moving the focus again is ignored
    if (node == selected_.Get()) return;
    // The flag is up while handlers run, and selected_ already holds the new node when the old one
    // hears OnDeselect.
    selecting_ = true;
    Engine::Node* old = selected_.Get();
    selected_ = node;
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (node) ExecuteEvents::Execute<ISelectHandler>(node, [](ISelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Engine::Vector2 screen) const {
    std::vector<RaycastResult> hits;
    for (Canvas* canvas : Canvas::Active()) {
        if (auto* raycaster = canvas->GetComponent<GraphicRaycaster>()) raycaster->Raycast(screen, hits);
    }
    // Canvas::Active lists canvases bottom first and each canvas lists its hits in drawing order.
    std::reverse(hits.begin(), hits.end());
    // If canvas A lists a1, a2 and canvas B above it lists b1, the reversal gives b1, a2, a1. The
    // sort is stable, so hits of equal sorting order keep that sequence and the front one is
    // top-most.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        return a.sortingOrder > b.sortingOrder;
    });
    return hits;
}

bool EventSystem::IsPointerOverNode(int pointerId) const {
    auto it = hovered_.find(pointerId);
    // An entry can hold null, for a lifted finger or a mouse over nothing, so finding the id is
    // not enough.
    return it != hovered_.end() && it->second;
}

void EventSystem::Update() {
    // Only one system acts, or two enabled ones would both send the same input.
    if (Current() != this) return;
    if (auto* module = GetComponent<StandaloneInputModule>(); module && module->Enabled())
        module->Process(*this);
    // Read after the module has run, so a node selected by this frame's press is already served.
    if (Engine::Node* selected = selected_.Get()) {
        ExecuteEvents::Execute<IUpdateSelectedHandler>(
            selected, [](IUpdateSelectedHandler& h) { h.OnUpdateSelected(); });
    }
}

std::shared_ptr<Engine::Component> EventSystem::Clone() const {
    // Selection and hover state belong to the running system and are not copied.
    auto copy = std::make_shared<EventSystem>();
    copy->dragThreshold_ = dragThreshold_;
    return copy;
}

const PointerEventData* StandaloneInputModule::GetPointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // The result points into the map; a finger's entry is erased on release, so it must not be
    // kept across frames.
    return it == pointers_.end() ? nullptr : &it->second;
}

void StandaloneInputModule::Process(EventSystem& system) {
    const auto& touches = Engine::Input::Touches();
    // While there is a touch the mouse is not processed at all.
    if (!touches.empty()) {
        for (const Engine::Touch& touch : touches) {
            auto [it, added] = pointers_.try_emplace(touch.fingerId);
            PointerEventData& data = it->second;
            data.pointerId = touch.fingerId;
            bool pressed = touch.phase == Engine::TouchPhase::Began;
            bool released =
                touch.phase == Engine::TouchPhase::Ended || touch.phase == Engine::TouchPhase::Canceled;
            // A new finger has no earlier position. Measured from the default one, a first touch
            // would look like a long movement.
            data.delta = pressed || added ? Engine::Vector2() : touch.position - data.position;
            data.position = touch.position;
            data.button = PointerButton::Left;
            auto hits = system.RaycastAll(data.position);
            data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
            ProcessPress(system, data, pressed, released);
            if (!released) {
                ProcessMove(data);
                ProcessDrag(system, data);
            } else {
                // A lifted finger is over nothing, so the node it was on and its ancestors get
                // their exit events.
                HandleEnterExit(data, nullptr);
            }
            system.hovered_[data.pointerId] = released ? nullptr : data.pointerEnter;
            // Erased last, because data refers to this entry.
            if (released) pointers_.erase(it);
        }
        return;
    }

    PointerEventData& data = pointers_[-1];
    data.pointerId = -1;
    Engine::Vector3 mouse = Engine::Input::MousePosition();
    Engine::Vector2 position{mouse.x, mouse.y};
    // The first sight of the mouse counts as a move, so the UI is searched once even if it stays
    // still.
    const bool moved = !mouseSeen_ || position != data.position;
    data.delta = mouseSeen_ ? position - data.position : Engine::Vector2();
    mouseSeen_ = true;
    data.position = position;
    data.button = PointerButton::Left;
    const bool pressed = Engine::Input::GetMouseButtonDown(0), released = Engine::Input::GetMouseButtonUp(0);
    const Engine::Vector2 scroll = Engine::Input::MouseScrollDelta();
    const bool scrolled = scroll.x != 0 || scroll.y != 0;
    // A still mouse keeps what it was over: the UI is searched again only when the pointer moves, a
    // button goes down or up, or the wheel turns, so a static screen costs nothing per graphic.
    if (moved || pressed || released || scrolled) {
        auto hits = system.RaycastAll(position);
        data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    }
    // The order matters: a press zeroes the delta, so no drag starts in the same frame, and a
    // release clears pointerDrag, so ProcessDrag then has nothing to do.
    ProcessPress(system, data, pressed, released);
    ProcessMove(data);
    ProcessDrag(system, data);
    if (scrolled) {
        data.scrollDelta = scroll;
        Engine::Node* target = data.pointerCurrentRaycast.node.Get();
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(data); });
    } else {
        data.scrollDelta = {};
    }
    system.hovered_[-1] = data.pointerEnter;
}

void StandaloneInputModule::ProcessPress(EventSystem& system, PointerEventData& data, bool pressed,
                                         bool released) {
    Engine::Node* current = data.pointerCurrentRaycast.node.Get();
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = {};
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // Pressing somewhere that cannot take the focus takes it from the selected node.
        if (ExecuteEvents::GetEventHandler<ISelectHandler>(current) != system.SelectedNode()) {
            // This only ever clears the focus; taking it is left to the handlers. Pressing the
            // selected node, or a child with no select handler of its own, leaves it alone.
            system.SetSelectedNode(nullptr);
        }
        // Hover is settled first, so a node gets its enter event before the down event, also for a
        // finger that has just landed.
        HandleEnterExit(data, current);
        Engine::Node* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            current, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        // A node that handles clicks but not presses is still remembered, since Release clicks
        // only the node in pointerPress.
        if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        float now = float(Engine::Time::UnscaledTime());
        if (press && press == data.pointerPress.Get() && now - data.clickTime < 0.3f) {
            ++data.clickCount;
        } else {
            data.clickCount = 1;
        }
        data.clickTime = now;
        data.pointerPress = press;
        data.rawPointerPress = current;
        // Looked up apart from the press, so the two can differ, as with a button inside a scroll
        // view.
        Engine::Node* drag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
        data.pointerDrag = drag;
        if (drag) {
            // Sent before any drag begins, so a handler can clear useDragThreshold, which each
            // press sets again.
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
        }
    }
    if (released) Release(data);
}

void StandaloneInputModule::Release(PointerEventData& data) {
    Engine::Node* current = data.pointerCurrentRaycast.node.Get();
    if (Engine::Node* press = data.pointerPress.Get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        // The click needs the pressed node to be the nearest click handler under the pointer now.
        // Press on A, slide to B and let go: A gets its up event but no click.
        if (data.eligibleForClick && press == ExecuteEvents::GetEventHandler<IPointerClickHandler>(current)) {
            ExecuteEvents::Execute<IPointerClickHandler>(
                press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        }
    }
    // A press that never became a drag had no begin event, so it gets no end event.
    if (Engine::Node* drag = data.pointerDrag.Get(); drag && data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    // Cleared only after the handlers have run, so they still see the state of the press.
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.dragging = false;
    data.pointerDrag = nullptr;
    // The pointer may have moved over something else while pressed.
    if (current != data.pointerEnter.Get()) HandleEnterExit(data, current);
}

void StandaloneInputModule::ProcessMove(PointerEventData& data) {
    HandleEnterExit(data, data.pointerCurrentRaycast.node.Get());
}

void StandaloneInputModule::ProcessDrag(EventSystem& system, PointerEventData& data) {
    Engine::Node* drag = data.pointerDrag.Get();
    // A held but still pointer sends no drag events, even in the middle of a drag.
    if (!drag || !data.IsPointerMoving()) return;
    if (!data.dragging) {
        float threshold = float(system.PixelDragThreshold());
        Engine::Vector2 moved = data.position - data.pressPosition;
        // Squares are compared to avoid a root. With a threshold of 10, a move of (6, 7) gives 85
        // and waits, while (6, 8) gives 100 and starts the drag.
        if (data.useDragThreshold && Engine::Vector2::Dot(moved, moved) < threshold * threshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    // A drag ends the chance of a click on what was pressed, unless that is the dragged node itself.
    if (Engine::Node* press = data.pointerPress.Get(); press && press != drag) {
        // The up event is sent now because Release will find no pressed node later. When the
        // pressed node is itself dragged it skips this, and can still be clicked at the end.
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void StandaloneInputModule::HandleEnterExit(PointerEventData& data, Engine::Node* target) {
    Engine::Node* old = data.pointerEnter.Get();
    if (old == target) return;
    // Exit on the old node and its ancestors up to the first one shared with the new target; enter on
    // the new target's ancestors below that one, outermost first.
    Engine::Node* common = nullptr;
    // Finds the nearest shared ancestor. Going from A to B in the same panel, only A exits and
    // only B enters; going from A to the panel itself, A exits and the panel gets no second enter.
    for (Engine::Node* a = old; a && !common; a = a->Parent()) {
        for (Engine::Node* b = target; b; b = b->Parent()) {
            if (a == b) {
                common = a;
                break;
            }
        }
    }
    for (Engine::Node* n = old; n && n != common; n = n->Parent()) {
        ExecuteEvents::Execute<IPointerExitHandler>(n,
                                                    [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    // Switched between the two rounds, so exit handlers still see the old node in pointerEnter and
    // enter handlers see the new one.
    data.pointerEnter = target;
    std::vector<Engine::Node*> entering;
    for (Engine::Node* n = target; n && n != common; n = n->Parent())
        entering.push_back(n);
    // The list was gathered from the target upwards, so it is walked backwards to enter parents
    // before children.
    for (auto it = entering.rbegin(); it != entering.rend(); ++it) {
        ExecuteEvents::Execute<IPointerEnterHandler>(
            *it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

}  // namespace Gui
