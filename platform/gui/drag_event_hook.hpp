#pragma once

#include <memory>

#include "base/event.hpp"
#include "engine/component.hpp"
#include "gui/event_data.hpp"

namespace Gui {

// Forwards the drag events its node receives to callbacks (the console's resize handle uses it).
class DragEventHook : public Engine::Component,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler {
  public:
    Engine::Event<PointerEventData&> onBeginDrag;
    Engine::Event<PointerEventData&> onDrag;
    Engine::Event<PointerEventData&> onEndDrag;

    void OnBeginDrag(PointerEventData& data) override { onBeginDrag.Invoke(data); }
    void OnDrag(PointerEventData& data) override { onDrag.Invoke(data); }
    void OnEndDrag(PointerEventData& data) override { onEndDrag.Invoke(data); }
    // Callbacks are not copied: they belong to whoever attached them.
    std::shared_ptr<Engine::Component> Clone() const override { return std::make_shared<DragEventHook>(); }
};

}  // namespace Gui
