#pragma once

#include <memory>
#include <string>

#include "base/event.hpp"
#include "base/value_types.hpp"
#include "core/node_pool_provider.hpp"
#include "engine/component.hpp"
#include "gui/rect_transform.hpp"
#include "gui/scroll_rect.hpp"
#include "ui/scroll_list.hpp"

namespace Core::UI {

// Binds a ScrollList to the toolkit's scroll view on the same node (or `scrollRect` when set): the
// viewport's size feeds the list, the list's content size and position move the content rect, and
// drags of the scroll view move the list. Driven once a frame after all updates. Unusable until
// Initial(); destroying the component disposes the list and its pooled nodes.
class UIScrollList : public Engine::Component {
  public:
    Engine::Handle<Gui::RectTransform> rectTransform;
    Engine::Handle<Gui::ScrollRect> scrollRect;
    Arrangement arrangement = Arrangement::Vertical;
    std::shared_ptr<Engine::RectOffset> minMargin = std::make_shared<Engine::RectOffset>();
    Engine::Vector2 miniPadding;
    // Re-measure every item when the viewport size changes (rows that wrap to the width).
    bool stretchItem = false;
    bool anchorCenter = false;
    // Template path of every item when no path handler is set.
    std::string itemPath;

    // Binds the list to the scroll view. Logs an error and leaves the component unusable when the
    // node has no scroll view with a content rect.
    void Initial();
    void SetProvider(std::shared_ptr<INodeProvider> provider);

    Engine::RectOffset Margin() const;
    int NumItems() const;
    void NumItems(int count);
    void PathHandler(ScrollList::PathHandler handler) { pathHandler = std::move(handler); }
    void SizeHandler(ScrollList::SizeHandler handler);
    void RenderHandler(ScrollList::RenderHandler handler);

    Engine::Vector2 GetItemSize(int index) const;
    void RefreshItemSize(int index);
    void RefreshAllSize();
    void RefreshItemRender(int index);
    void RefreshAllRender();
    void SetItemRenderAsLastSibling(int index);
    void Append();
    void Append(int count);
    void ScrollToItem(int index, bool smooth);
    float ScrollRate() const;
    void ScrollToRate(float rate);

    // The list itself (nullptr before Initial and after destruction), for the console's windows,
    // tests and tools.
    ScrollList* List() const noexcept { return scrollList.get(); }

  protected:
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    std::string OnItemPath(int index);
    void CloseElasticity();
    void SyncContentSize();
    void OnUpdateContainerPosition();
    void OnPositionChanged(Engine::Vector2 position);
    Gui::RectTransform* ContentRect() const;
    Gui::RectTransform* ViewportRect() const;

    ScrollList::PathHandler pathHandler;
    std::unique_ptr<ScrollList> scrollList;
    float elasticity = 0.1f;
    Engine::Event<Engine::Vector2>::Handler positionChanged;
};

}  // namespace Core::UI
