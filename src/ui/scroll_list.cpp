#include "ui/scroll_list.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "base/log.hpp"
#include "core/node_util.hpp"
#include "engine/time.hpp"
#include "gui/rect_transform.hpp"

namespace Core::UI {

using Engine::Vector2;

namespace {

float SqrDistance(Vector2 a, Vector2 b) noexcept {
    Vector2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

}  // namespace

bool VectorEquals(Vector2 a, Vector2 b) noexcept {
    // The limit is on the squared distance, so points closer than 0.00001 count as equal.
    return SqrDistance(a, b) < 1e-10f;
}

ScrollList::ScrollList(Engine::Node* content) : goPool(std::make_unique<NodePool>()), itemParent(content) {
    goPool->SetActiveHandler(&NodeUtil::SetActiveScale);
}

// Releasing shown items calls pathHandler, so whatever that handler refers to must still be alive
// here. After an explicit Dispose this does nothing.
ScrollList::~ScrollList() {
    Dispose();
}

// An ignored move leaves the stored position alone, so a run of tiny moves still takes effect once
// their sum passes the limit.
void ScrollList::ContainerPosition(Vector2 position) {
    if (SqrDistance(position, containerPosition) < 1e-10f) return;
    containerPosition = position;
    viewportDirty = true;
}

// Measures all items at once, so the path and size handlers must be set beforehand. Positions stay
// zero until the next OnUpdate. A negative count is taken as zero.
void ScrollList::NumItems(int count) {
    numItems = std::max(0, count);
    CalcItemRectInfos();
    layoutDirty = true;
    viewportDirty = true;
}

// Scrolled distance over scrollable distance: content 1000 high in a viewport of 400, at position
// 150, gives 150 / 600 = 0.25. Content no larger than the viewport gives 0. The horizontal range
// is negated because x falls while scrolling forward.
float ScrollList::ScrollRate() const {
    float rate = 0;
    if (arrangement == Arrangement::Vertical) {
        float range = containerSize.y - viewportSize.y;
        rate = range > 0 ? containerPosition.y / range : 0;
    } else if (arrangement == Arrangement::Horizontal) {
        float range = containerSize.x - viewportSize.x;
        rate = range > 0 ? containerPosition.x / -range : 0;
    }
    return std::isfinite(rate) ? std::clamp(rate, 0.0f, 1.0f) : 0.0f;
}

void ScrollList::SetViewportSize(Vector2 size) {
    viewportSize = size;
    layoutDirty = viewportDirty = renderDirty = true;
}

Vector2 ScrollList::GetItemSize(int index) const {
    if (index < 0 || index >= static_cast<int>(itemsInfo.size())) return {};
    return itemsInfo[index].size;
}

const ItemRectInfo* ScrollList::GetItemInfo(int index) const {
    if (index < 0 || index >= static_cast<int>(itemsInfo.size())) return nullptr;
    return &itemsInfo[index];
}

// Null for an item without a node, and also when the handle's node no longer exists.
Engine::Node* ScrollList::GetItemNode(int index) const {
    auto it = renderMap.find(index);
    return it == renderMap.end() ? nullptr : it->second.Get();
}

void ScrollList::RefreshItemSize(int index) {
    if (index < 0 || index >= static_cast<int>(itemsInfo.size())) return;
    UpdateItemSize(index);
}

void ScrollList::RefreshAllSize() {
    for (int i = 0; i < static_cast<int>(itemsInfo.size()); ++i)
        UpdateItemSize(i);
}

// An item without a node is skipped; the handler runs for it when it next receives one.
void ScrollList::RefreshItemRender(int index) {
    Engine::Node* node = GetItemNode(index);
    if (node && renderHandler) renderHandler(index, node);
}

// The handler runs during a walk over renderMap, so it must not call anything that adds or removes
// entries, such as NumItems.
void ScrollList::RefreshAllRender() {
    if (!renderHandler) return;
    for (auto& [index, handle] : renderMap) {
        if (Engine::Node* node = handle.Get()) renderHandler(index, node);
    }
}

// Lasts until the node is placed again, since SetItemRenderRect sets the sibling index back from
// the item index.
void ScrollList::SetItemRenderAsLastSibling(int index) {
    if (Engine::Node* node = GetItemNode(index)) node->SetAsLastSibling();
}

// Measures and places the new item from its predecessor alone, without laying out the whole list.
// The order flag can be cleared here but not restored; only RefreshLayout does that. An item added
// outside the viewport leaves the shown items untouched.
void ScrollList::Append() {
    int index = numItems++;
    itemsInfo.emplace_back(index, Vector2{}, CalculateItemSize(index));
    SetItemRectPosition(index);
    if (index > 0 && FlowKey(itemsInfo[index]) < FlowKey(itemsInfo[index - 1])) flowOrdered = false;
    if (itemsInfo[index].size.x < 0 || itemsInfo[index].size.y < 0) flowOrdered = false;
    SetContainerSize();
    if (IsInViewport(itemsInfo[index])) viewportDirty = true;
}

// Only records the request. OnUpdate works out the position after layout, when item positions are
// up to date.
void ScrollList::ScrollToItem(int index, bool smooth) {
    if (index < 0 || index >= static_cast<int>(itemsInfo.size())) return;
    scrollTargetIndex = index;
    scrollSmooth = smooth;
}

// A negative target means no request, so the clamp to 0..1 also makes sure that this one is
// noticed.
void ScrollList::ScrollToRate(float rate) {
    scrollTargetRate = std::isfinite(rate) ? std::clamp(rate, 0.0f, 1.0f) : 0.0f;
}

// The order matters: visibility needs final positions, and the scroll steps need both. A scroll
// step that moves the container sets viewportDirty, which is served by the next update.
void ScrollList::OnUpdate() {
    if (!goPool) return;  // disposed
    if (layoutDirty) {
        // Must come before RefreshLayout, which reads the margin and padding set here.
        if (viewportDirty && anchorCenter) AdjustAnchorCenter();
        layoutDirty = false;
        RefreshLayout();
    }
    if (viewportDirty) {
        // Cleared before the call, so a change requested by a render handler during the refresh is
        // kept for the next update.
        viewportDirty = false;
        RefreshViewItems();
    }
    if (scrollTargetIndex >= 0) CalculateScrollIndexPosition();
    if (scrollTargetRate >= 0) CalculateScrollRatePosition();
    if (scrollSmooth) SmoothScrollPosition();
}

// Nodes go back while the pool still exists. The empty goPool then marks the list as disposed,
// which makes a second call and later updates do nothing.
void ScrollList::Dispose() {
    if (!goPool) return;
    ClearItemsRender();
    goPool->Dispose();
    goPool.reset();
    itemsInfo.clear();
    renderMap.clear();
}

std::string ScrollList::ItemPath(int index) const {
    return pathHandler ? pathHandler(index) : std::string();
}

// Old nodes are released first, while renderMap still tells which item holds which. Margin and
// padding return to their minimum, dropping what AdjustAnchorCenter had computed.
void ScrollList::CalcItemRectInfos() {
    ClearItemsRender();
    itemsInfo.clear();
    itemsInfo.reserve(numItems);
    for (int i = 0; i < numItems; ++i)
        itemsInfo.emplace_back(i, Vector2{}, CalculateItemSize(i));
    margin = *minMargin;
    padding = miniPadding;
}

// Borrows a node for the measurement and returns it straight away, even if the item is in view and
// has a node of its own. A missing path or node is logged and gives size zero, so the item keeps
// its index. Without a size handler the node's own rectangle is used, or zero if it has none.
Vector2 ScrollList::CalculateItemSize(int index) {
    std::string path = ItemPath(index);
    if (path.empty()) {
        Engine::Log::Error(fmt::format("PathHandler path is null,index:{}", index));
        return {};
    }
    Engine::Node* node = GetItemGo(path);
    if (!node) {
        Engine::Log::Error(fmt::format("SceneNode is null,path:{}", path));
        return {};
    }
    Vector2 size;
    if (sizeHandler) {
        size = sizeHandler(index, node);
    } else if (auto* rect = Gui::FindRectTransform(node)) {
        Engine::Rect r = rect->GetRect();
        size = {r.width, r.height};
    }
    ReleaseItemGo(node, path);
    return size;
}

void ScrollList::UpdateItemSize(int index) {
    ItemRectInfo& info = itemsInfo[index];
    info.size = CalculateItemSize(info.index);
    layoutDirty = true;
    // A shown node is resized by PushItemRender only while renderDirty is set.
    if (renderMap.count(index)) viewportDirty = renderDirty = true;
}

Engine::Node* ScrollList::GetItemGo(const std::string& path) {
    if (!goPool) return nullptr;
    Engine::Node* node = goPool->Pop(path);
    if (!node) return nullptr;
    Engine::Node* parent = itemParent.Get();
    if (auto* rect = Gui::FindRectTransform(node)) {
        if (node->Parent() != parent) rect->SetParent(parent, false);
        // A top-left pivot makes the node's anchored position the same corner that ItemRectInfo
        // stores.
        rect->Pivot({0, 1});
    } else if (node->Parent() != parent) {
        node->SetParent(parent, false);
    }
    node->LocalScale(Engine::Vector3::One());
    return node;
}

void ScrollList::ReleaseItemGo(Engine::Node* node, const std::string& path) {
    if (goPool) goPool->Push(node, path);
}

void ScrollList::ClearItemsRender() {
    for (auto& [index, handle] : renderMap) {
        // The path is asked for again here, so pathHandler must return the same path for an index
        // as long as that item holds a node; otherwise the node is pushed under a different path.
        if (Engine::Node* node = handle.Get()) ReleaseItemGo(node, ItemPath(index));
    }
    renderMap.clear();
}

void ScrollList::RefreshLayout() {
    if (itemsInfo.empty()) {
        // With no items there is nothing to scroll, so the container shrinks to the viewport and
        // returns to the origin, telling the handler if that moved it.
        containerSize = viewportSize;
        if (!VectorEquals(containerPosition, {})) {
            containerPosition = {};
            if (scrollItemPositionHandler) scrollItemPositionHandler();
        }
        flowOrdered = true;
        return;
    }
    bool ordered = true;
    for (int i = 0; i < static_cast<int>(itemsInfo.size()); ++i) {
        SetItemRectPosition(i);
        const ItemRectInfo& info = itemsInfo[i];
        if (info.size.x < 0 || info.size.y < 0) ordered = false;
        // The container position is part of both keys, so the comparison depends on item positions
        // alone.
        if (i > 0 && FlowKey(info) < FlowKey(itemsInfo[i - 1])) ordered = false;
    }
    flowOrdered = ordered;
    SetContainerSize();
}

// Builds on the previous item, so items must be placed in index order. Vertical example: viewport
// width 300, left margin 10, padding 10, items 120 wide. Item 0 starts at 10 and item 1 at 140;
// item 2 would start at 270 and end at 390, so it opens a new row at 10. Horizontal lists do the
// same downwards, opening a new column.
void ScrollList::SetItemRectPosition(int index) {
    ItemRectInfo& info = itemsInfo[index];
    if (index == 0) {
        info.position = {static_cast<float>(margin.left), static_cast<float>(-margin.top)};
        return;
    }
    const ItemRectInfo& prev = itemsInfo[index - 1];
    if (arrangement == Arrangement::Vertical) {
        float x = prev.xMax() + padding.x;
        float y = prev.yMax();
        if (x + info.size.x > viewportSize.x) {
            // The new row starts below the lowest item of the previous row, which need not be its
            // last one.
            const ItemRectInfo& row = FindFlexibleRect(index - 1);
            x = static_cast<float>(margin.left);
            y = row.yMin() - padding.y;
        }
        info.position = {x, y};
    } else if (arrangement == Arrangement::Horizontal) {
        float x = prev.xMin();
        float y = prev.yMin() - padding.y;
        if (y - info.size.y < -viewportSize.y) {
            const ItemRectInfo& column = FindFlexibleRect(index - 1);
            x = column.xMax() + padding.x;
            y = static_cast<float>(-margin.top);
        }
        info.position = {x, y};
    } else {
        info.position = {};
    }
}

// Walks back from the given item through its row or column and returns the item that reaches
// furthest down or right. The exact float comparison works because items in one row copy their top
// from the predecessor, as items in one column copy their left edge.
const ItemRectInfo& ScrollList::FindFlexibleRect(int index) const {
    const ItemRectInfo* choice = &itemsInfo[index];
    const ItemRectInfo& start = itemsInfo[index];
    for (int i = index; i >= 0; --i) {
        const ItemRectInfo& e = itemsInfo[i];
        if (arrangement == Arrangement::Vertical) {
            if (e.yMax() != start.yMax()) break;
            if (e.yMin() < choice->yMin()) choice = &e;
        } else if (arrangement == Arrangement::Horizontal) {
            if (e.xMin() != start.xMin()) break;
            if (e.xMax() > choice->xMax()) choice = &e;
        } else {
            break;
        }
    }
    return *choice;
}

// Counts how many leading items fit across the viewport with minimum gaps, then shares the free
// space equally among the gaps. With width 320, items of 90, side margins of 10 and padding 5, the
// totals run 110, 205, 300, 395, so three fit and the gap is (320 - 270) / 4 = 12.5.
void ScrollList::AdjustAnchorCenter() {
    const bool vertical = arrangement == Arrangement::Vertical;
    if (!vertical && arrangement != Arrangement::Horizontal) return;
    // Starts from the minimum again, so a wrap along the other axis does not inherit gaps from an
    // earlier pass.
    margin = *minMargin;
    padding = miniPadding;
    const float extent = vertical ? viewportSize.x : viewportSize.y;
    float total = 0, sum = 0;
    int n = 0;
    for (int i = 0; i < static_cast<int>(itemsInfo.size()); ++i) {
        float size = vertical ? itemsInfo[i].size.x : itemsInfo[i].size.y;
        if (i == 0) {
            total += size + static_cast<float>(vertical ? minMargin->left + minMargin->right
                                                        : minMargin->top + minMargin->bottom);
        } else {
            total += size + (vertical ? miniPadding.x : miniPadding.y);
        }
        if (total > extent) break;
        ++n;
        sum += size;
    }
    // If there are no items or the first one is too large, the minimum values stay.
    if (n < 1) return;
    float gap = (extent - sum) / static_cast<float>(n + 1);
    // The margins take the whole part and the padding the exact gap: 12 and 12.5 in the example
    // above.
    int truncated = static_cast<int>(gap);
    if (vertical) {
        margin.left = margin.right = truncated;
        padding.x = gap;
    } else {
        margin.top = margin.bottom = truncated;
        padding.y = gap;
    }
}

// The scrolling axis ends at the furthest edge of the last row or column plus the closing margin;
// the other axis equals the viewport.
void ScrollList::SetContainerSize() {
    if (itemsInfo.empty()) return;
    const ItemRectInfo& r = FindFlexibleRect(static_cast<int>(itemsInfo.size()) - 1);
    if (arrangement == Arrangement::Vertical) {
        containerSize = {viewportSize.x, -r.yMin() + static_cast<float>(minMargin->bottom)};
    } else if (arrangement == Arrangement::Horizontal) {
        containerSize = {r.xMax() + static_cast<float>(minMargin->right), viewportSize.y};
    }
}

// Distance from the viewport's leading edge to the item's, growing in scroll direction. A vertical
// item at y -500 with the container at 300 has key 200; a negative key means that the item starts
// before the edge.
float ScrollList::FlowKey(const ItemRectInfo& info) const {
    return arrangement == Arrangement::Vertical ? -(info.position.y + containerPosition.y)
                                                : info.position.x + containerPosition.x;
}

float ScrollList::FlowExtent(const ItemRectInfo& info) const {
    return arrangement == Arrangement::Vertical ? info.size.y : info.size.x;
}

float ScrollList::ViewportFlowExtent() const {
    return arrangement == Arrangement::Vertical ? viewportSize.y : viewportSize.x;
}

// Tells whether binary search is valid. Negative padding lets rows overlap, and an arrangement
// other than the two has no flow axis, so both fall back to the full scan.
bool ScrollList::FlowOrdered() const {
    if (!flowOrdered) return false;
    if (arrangement == Arrangement::Vertical) return padding.y >= 0;
    if (arrangement == Arrangement::Horizontal) return padding.x >= 0;
    return false;
}

void ScrollList::RefreshViewItems() {
    const int count = static_cast<int>(itemsInfo.size());
    if (FlowOrdered()) {
        // Flow keys grow with the index and a later row (column) never reaches back over an earlier
        // one, so the overlapping items are a contiguous run found by binary search: from the start
        // of the last row beginning at or before the viewport's leading edge up to the first item
        // beginning past its trailing edge.
        const float extent = ViewportFlowExtent();
        auto key = [this](const ItemRectInfo& info) { return FlowKey(info); };
        auto begin = itemsInfo.begin(), end = itemsInfo.end();
        // Example: rows of two items, 100 high without gaps, viewport 250, container at 150. The
        // row keys are -150, -50, 50, 150 and 250, so this finds item 4, the row start below is
        // item 2, and the run ends before item 8.
        auto firstAfterTop = std::partition_point(begin, end, [&](const auto& e) { return key(e) <= 0; });
        auto first = begin;
        if (firstAfterTop != begin) {
            float rowKey = key(*(firstAfterTop - 1));
            first =
                std::partition_point(begin, firstAfterTop, [&](const auto& e) { return key(e) < rowKey; });
        }
        auto last = std::partition_point(first, end, [&](const auto& e) { return key(e) < extent; });
        for (auto& [index, handle] : renderMap) {
            if (index >= count || !IsInViewport(itemsInfo[index])) popTemp.push_back(index);
        }
        for (auto it = first; it != last; ++it) {
            // Still tested one by one, because a short item may end above the viewport while a
            // taller one in its row reaches into it.
            if (IsInViewport(*it)) pushTemp.push_back(it->index);
        }
    } else {
        for (int i = 0; i < count; ++i) {
            if (IsInViewport(itemsInfo[i]))
                pushTemp.push_back(i);
            else if (renderMap.count(i))
                popTemp.push_back(i);
        }
        for (auto& [index, handle] : renderMap) {
            if (index >= count) popTemp.push_back(index);
        }
    }
    // Indexes were collected first because popping erases from renderMap. Releasing before taking
    // lets the pool hand the freed nodes to the items coming in.
    for (int index : popTemp)
        PopItemRender(index);
    for (int index : pushTemp)
        PushItemRender(index);
    pushTemp.clear();
    popTemp.clear();
    renderDirty = false;
}

// The entry is erased even if its node is gone, in which case there is nothing to return to the
// pool.
void ScrollList::PopItemRender(int index) {
    auto it = renderMap.find(index);
    if (it == renderMap.end()) return;
    if (Engine::Node* node = it->second.Get()) ReleaseItemGo(node, ItemPath(index));
    renderMap.erase(it);
}

// An item that already has a live node is at most placed again; the render handler is not called
// for it.
void ScrollList::PushItemRender(int index) {
    auto it = renderMap.find(index);
    if (it != renderMap.end() && it->second.Get()) {
        if (renderDirty) SetItemRenderRect(itemsInfo[index], it->second.Get());
        return;
    }
    // A node destroyed from outside is simply replaced.
    if (it != renderMap.end()) renderMap.erase(it);
    std::string path = ItemPath(index);
    if (path.empty()) return;
    Engine::Node* node = GetItemGo(path);
    if (!node) return;
    SetItemRenderRect(itemsInfo[index], node);
    // The entry is added after this call, so GetItemNode returns null for this index while the
    // handler runs.
    if (renderHandler) renderHandler(index, node);
    renderMap.emplace(index, Engine::Handle<Engine::Node>(node));
}

void ScrollList::SetItemRenderRect(const ItemRectInfo& info, Engine::Node* node) {
    if (auto* rect = Gui::FindRectTransform(node)) {
        // With zero offsets a stretched axis takes the parent's size, so below only the axes with
        // coinciding anchors get the item's size. Anchor layouts other than the three tested keep
        // the size that the offsets give.
        rect->OffsetMin({0, 0});
        rect->OffsetMax({0, 0});
        Vector2 min = rect->AnchorMin(), max = rect->AnchorMax();
        if (VectorEquals(min, {0, 1}) && VectorEquals(max, {0, 1})) {
            rect->SetSizeWithCurrentAnchors(Gui::RectAxis::Horizontal, info.size.x);
            rect->SetSizeWithCurrentAnchors(Gui::RectAxis::Vertical, info.size.y);
        } else if (VectorEquals(min, {0, 1}) && VectorEquals(max, {1, 1})) {
            rect->SetSizeWithCurrentAnchors(Gui::RectAxis::Vertical, info.size.y);
        } else if (VectorEquals(min, {0, 0}) && VectorEquals(max, {0, 1})) {
            rect->SetSizeWithCurrentAnchors(Gui::RectAxis::Horizontal, info.size.x);
        }
        rect->AnchoredPosition(info.position);
    }
    node->SetSiblingIndex(info.index);
}

// Any overlap counts, but merely touching an edge does not: an item whose top lies exactly at the
// viewport's bottom is out. Without a flow axis all items count as visible.
bool ScrollList::IsInViewport(const ItemRectInfo& info) const {
    if (arrangement == Arrangement::Vertical) {
        float top = info.position.y + containerPosition.y;
        return top > -viewportSize.y && top - info.size.y < 0;
    }
    if (arrangement == Arrangement::Horizontal) {
        float left = info.position.x + containerPosition.x;
        return left + info.size.x > 0 && left < viewportSize.x;
    }
    return true;
}

// Stricter than IsInViewport: the whole item must lie inside along the scrolling axis, edges
// included. An item larger than the viewport cannot pass.
bool ScrollList::IsInsideViewport(const ItemRectInfo& info) const {
    if (arrangement == Arrangement::Vertical) {
        float top = info.position.y + containerPosition.y;
        return top - info.size.y >= -viewportSize.y && top <= 0;
    }
    if (arrangement == Arrangement::Horizontal) {
        float left = info.position.x + containerPosition.x;
        return left >= 0 && left + info.size.x <= viewportSize.x;
    }
    return true;
}

// Puts the viewport's leading edge at the end of the row or column before the target, found by
// walking back to the first item with a different position. If that item ends at y -390, the
// container goes to 390, limited to the scrollable range. A target in the first row finds no such
// item and gives 0. A target already shown in full ends the request without moving.
void ScrollList::CalculateScrollIndexPosition() {
    const ItemRectInfo& target = itemsInfo[scrollTargetIndex];
    if (GetItemNode(target.index) && IsInsideViewport(target)) {
        scrollSmooth = false;
        scrollTargetIndex = -1;
        return;
    }
    Vector2 position;
    if (arrangement == Arrangement::Horizontal) {
        for (int i = target.index - 1; i >= 0; --i) {
            if (itemsInfo[i].position.x == target.position.x) continue;
            position.x = -itemsInfo[i].xMax();
            break;
        }
        // Never past either end of the content (a short list stays at its start).
        position.x = std::min(0.0f, std::max(position.x, -(containerSize.x - viewportSize.x)));
    } else if (arrangement == Arrangement::Vertical) {
        for (int i = target.index - 1; i >= 0; --i) {
            if (itemsInfo[i].position.y == target.position.y) continue;
            position.y = -itemsInfo[i].yMin();
            break;
        }
        // The outer max wins when the content is shorter than the viewport and the limit is
        // negative.
        position.y = std::max(0.0f, std::min(position.y, containerSize.y - viewportSize.y));
    }
    scrollTargetIndex = -1;
    if (scrollSmooth) {
        // SmoothScrollPosition takes over from here, starting in the same update.
        scrollElapseFrame = 0;
        scrollTargetPos = position;
    } else {
        containerPosition = position;
        viewportDirty = true;
        if (scrollItemPositionHandler) scrollItemPositionHandler();
    }
}

// The inverse of ScrollRate: rate 0.25 over a scrollable height of 600 gives y 150. The move is
// immediate, and the request is cleared before the handler runs, so the handler may set a new one.
void ScrollList::CalculateScrollRatePosition() {
    Vector2 position;
    if (arrangement == Arrangement::Horizontal) {
        position.x = -std::max(0.0f, containerSize.x - viewportSize.x) * scrollTargetRate;
    } else if (arrangement == Arrangement::Vertical) {
        position.y = std::max(0.0f, containerSize.y - viewportSize.y) * scrollTargetRate;
    }
    scrollTargetRate = -1;
    containerPosition = position;
    viewportDirty = true;
    if (scrollItemPositionHandler) scrollItemPositionHandler();
}

// Each update covers a share of the remaining distance: at 1/60 second it is 0.25, so the motion
// slows towards the target. The clamp prevents overshooting when a frame takes longer than 1/15
// second.
void ScrollList::SmoothScrollPosition() {
    ++scrollElapseFrame;
    float f = std::clamp(Engine::Time::DeltaTime() * 15.0f, 0.0f, 1.0f);
    Vector2 position = containerPosition + (scrollTargetPos - containerPosition) * f;
    // The approach by shares would not arrive by itself, so it snaps to the target once less than
    // one unit away.
    if (SqrDistance(position, scrollTargetPos) < 1) {
        containerPosition = scrollTargetPos;
        scrollSmooth = false;
        viewportDirty = true;
    } else {
        containerPosition = position;
        // Shown items are refreshed on every fourth step to save work; the final step above
        // refreshes them regardless.
        if (scrollElapseFrame % 4 == 0) viewportDirty = true;
    }
    if (scrollItemPositionHandler) scrollItemPositionHandler();
}

}  // namespace Core::UI
