#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/delegate.hpp"
#include "base/value_types.hpp"
#include "core/node_pool.hpp"
#include "engine/node.hpp"
#include "ui/item_rect_info.hpp"

namespace Core::UI {

// Vertical scrolls vertically: items flow left to right and wrap into rows stacking downward.
// Horizontal scrolls horizontally: items flow top to bottom and wrap into columns stacking rightward.
// Any other value: nothing flows and every item counts as visible.
enum class Arrangement { Horizontal = 0, Vertical = 1 };

// Lays out any number of variable-size items in a wrapping grid inside a content area and keeps scene
// nodes only for the items that overlap the viewport. Nodes come from `goPool` per template path and
// go back to it when their item leaves the viewport. Positions are in content space (origin at the
// content's top-left corner, y upwards); the container position is the content's offset from the
// viewport's top-left corner. Main thread only; driven once a frame through OnUpdate.
class ScrollList {
  public:
    using PathHandler = Engine::Delegate<std::string(int index)>;
    using SizeHandler = Engine::Delegate<Engine::Vector2(int index, Engine::Node* node)>;
    using RenderHandler = Engine::Delegate<void(int index, Engine::Node* node)>;
    using PositionHandler = Engine::Delegate<void()>;

    explicit ScrollList(Engine::Node* content);
    ~ScrollList();
    ScrollList(const ScrollList&) = delete;
    ScrollList& operator=(const ScrollList&) = delete;

    Arrangement arrangement = Arrangement::Vertical;
    // Margins before centring; a UIScrollList shares its own object with the list.
    std::shared_ptr<Engine::RectOffset> minMargin = std::make_shared<Engine::RectOffset>();
    Engine::Vector2 miniPadding;
    bool anchorCenter = false;
    PathHandler pathHandler;
    SizeHandler sizeHandler;
    RenderHandler renderHandler;
    // Called whenever the list itself moves the container.
    PositionHandler scrollItemPositionHandler;
    std::unique_ptr<NodePool> goPool;

    const Engine::RectOffset& Margin() const noexcept { return margin; }
    Engine::Vector2 Padding() const noexcept { return padding; }
    Engine::Vector2 ViewportSize() const noexcept { return viewportSize; }
    Engine::Vector2 ContainerSize() const noexcept { return containerSize; }
    Engine::Vector2 ContainerPosition() const noexcept { return containerPosition; }
    void ContainerPosition(Engine::Vector2 position);
    int NumItems() const noexcept { return numItems; }
    void NumItems(int count);
    float ScrollRate() const;

    void SetViewportSize(Engine::Vector2 size);
    Engine::Vector2 GetItemSize(int index) const;
    void RefreshItemSize(int index);
    void RefreshAllSize();
    void RefreshItemRender(int index);
    void RefreshAllRender();
    void SetItemRenderAsLastSibling(int index);
    void Append();
    void ScrollToItem(int index, bool smooth);
    void ScrollToRate(float rate);
    void OnUpdate();
    void Dispose();

    // For tests and tools: the entry of one item, the node showing it (or nullptr) and how many
    // items own a node.
    const ItemRectInfo* GetItemInfo(int index) const;
    Engine::Node* GetItemNode(int index) const;
    int RenderCount() const noexcept { return static_cast<int>(renderMap.size()); }
    bool IsScrolling() const noexcept { return scrollSmooth; }

  private:
    void CalcItemRectInfos();
    Engine::Vector2 CalculateItemSize(int index);
    void UpdateItemSize(int index);
    Engine::Node* GetItemGo(const std::string& path);
    void ReleaseItemGo(Engine::Node* node, const std::string& path);
    void ClearItemsRender();
    void RefreshLayout();
    void SetItemRectPosition(int index);
    const ItemRectInfo& FindFlexibleRect(int index) const;
    void AdjustAnchorCenter();
    void SetContainerSize();
    void RefreshViewItems();
    void SetItemRenderRect(const ItemRectInfo& info, Engine::Node* node);
    void PushItemRender(int index);
    void PopItemRender(int index);
    bool IsInViewport(const ItemRectInfo& info) const;
    bool IsInsideViewport(const ItemRectInfo& info) const;
    void CalculateScrollIndexPosition();
    void CalculateScrollRatePosition();
    void SmoothScrollPosition();
    std::string ItemPath(int index) const;
    // Visibility along the flow: the items whose position is ordered by index can be found by
    // binary search; false sends a pass through every index.
    bool FlowOrdered() const;
    float FlowKey(const ItemRectInfo& info) const;
    float FlowExtent(const ItemRectInfo& info) const;
    float ViewportFlowExtent() const;

    Engine::Handle<Engine::Node> itemParent;
    Engine::Vector2 viewportSize;
    Engine::Vector2 containerSize;
    Engine::Vector2 containerPosition;
    Engine::RectOffset margin;
    Engine::Vector2 padding;
    bool layoutDirty = false, viewportDirty = false, renderDirty = false;
    int numItems = 0;
    std::vector<ItemRectInfo> itemsInfo;
    std::vector<int> pushTemp, popTemp;
    std::map<int, Engine::Handle<Engine::Node>> renderMap;
    int scrollTargetIndex = -1;
    Engine::Vector2 scrollTargetPos;
    bool scrollSmooth = false;
    int scrollElapseFrame = 0;
    float scrollTargetRate = -1;
    // Whether the layout's flow keys are non-decreasing by index (checked where positions are set).
    bool flowOrdered = true;
};

// The engine's vector equality: squared distance below 1e-10.
bool VectorEquals(Engine::Vector2 a, Engine::Vector2 b) noexcept;

}  // namespace Core::UI
