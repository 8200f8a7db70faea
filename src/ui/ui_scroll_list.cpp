/*
 * Forwards calls to a ScrollList and keeps it in step with a toolkit scroll view. Each LateUpdate
 * hands the viewport size to the list, runs its update and copies the list's container size to the
 * content rect. Positions travel both ways: from the list through OnUpdateContainerPosition, and
 * from the scroll view through OnPositionChanged. Initial has to succeed first; until then the
 * list pointer is null and the forwarding calls do nothing or return defaults. Scrolls started
 * from code change the scroll view's elasticity, and the next position change it reports puts the
 * saved value back.
 */
#include "ui/ui_scroll_list.hpp"

#include "base/log.hpp"
#include "base/profiler.hpp"
#include "engine/node.hpp"

namespace Core::UI {

using Engine::Vector2;

namespace {
// A null rect gives a default Vector2, so the results of ViewportRect and ContentRect can be
// passed in unchecked.
Vector2 RectSize(const Gui::RectTransform* rect) {
    if (!rect) return {};
    Engine::Rect r = rect->GetRect();
    return {r.width, r.height};
}
}  // namespace

Gui::RectTransform* UIScrollList::ContentRect() const {
    Gui::ScrollRect* scroll = scrollRect.Get();
    return scroll ? scroll->Content() : nullptr;
}

Gui::RectTransform* UIScrollList::ViewportRect() const {
    Gui::ScrollRect* scroll = scrollRect.Get();
    return scroll ? scroll->Viewport() : nullptr;
}

void UIScrollList::Initial() {
    // A repeated call while a list exists changes nothing, so the value-changed handler is not
    // added twice.
    if (scrollList) return;
    rectTransform = GetComponent<Gui::RectTransform>();
    // A scroll view assigned beforehand takes precedence over the one on this node.
    if (!scrollRect.Get()) scrollRect = GetComponent<Gui::ScrollRect>();
    Gui::ScrollRect* scroll = scrollRect.Get();
    Gui::RectTransform* content = ContentRect();
    if (!scroll || !content) {
        Engine::Log::Error("UIScrollList needs a scroll view with a content rect on its node: " +
                           (GetNode() ? GetNode()->Name() : std::string("?")));
        return;
    }
    // Has to be read before CloseElasticity can overwrite it; OnPositionChanged restores this
    // value.
    elasticity = scroll->Elasticity();

    // (0, 1) is the content's top-left corner, the point the list measures its container position
    // from.
    content->Pivot({0, 1});
    scroll->Vertical(arrangement == Arrangement::Vertical);
    scroll->Horizontal(arrangement == Arrangement::Horizontal);

    scrollList = std::make_unique<ScrollList>(content->GetNode());
    scrollList->arrangement = arrangement;
    // This passes the pointer, so later edits to the RectOffset reach the list as well, whereas
    // the arrangement, padding and centring around it are copied once, here.
    scrollList->minMargin = minMargin;
    scrollList->miniPadding = miniPadding;
    scrollList->anchorCenter = anchorCenter;
    // Bound to OnItemPath rather than to the stored handler, so a path handler set or replaced
    // after Initial still takes effect.
    scrollList->pathHandler = ScrollList::PathHandler::Bind(this, &UIScrollList::OnItemPath);
    scrollList->scrollItemPositionHandler =
        ScrollList::PositionHandler::Bind(this, &UIScrollList::OnUpdateContainerPosition);
    scrollList->SetViewportSize(RectSize(ViewportRect()));

    // Kept in a member because OnDestroy has to remove the same handler.
    positionChanged = Engine::Event<Vector2>::Handler::Bind(this, &UIScrollList::OnPositionChanged);
    scroll->onValueChanged.Add(positionChanged);
}

void UIScrollList::SetProvider(std::shared_ptr<INodeProvider> provider) {
    if (scrollList && scrollList->goPool) scrollList->goPool->SetProvider(std::move(provider));
}

Engine::RectOffset UIScrollList::Margin() const {
    return scrollList ? scrollList->Margin() : Engine::RectOffset();
}

int UIScrollList::NumItems() const {
    return scrollList ? scrollList->NumItems() : 0;
}

void UIScrollList::NumItems(int count) {
    if (scrollList) scrollList->NumItems(count);
}

void UIScrollList::SizeHandler(ScrollList::SizeHandler handler) {
    // The handler lives in the list, so it can be set only after Initial; PathHandler is stored in
    // the component and may come earlier.
    if (scrollList) scrollList->sizeHandler = std::move(handler);
}

void UIScrollList::RenderHandler(ScrollList::RenderHandler handler) {
    if (scrollList) scrollList->renderHandler = std::move(handler);
}

Vector2 UIScrollList::GetItemSize(int index) const {
    return scrollList ? scrollList->GetItemSize(index) : Vector2{};
}

void UIScrollList::RefreshItemSize(int index) {
    if (scrollList) scrollList->RefreshItemSize(index);
}

void UIScrollList::RefreshAllSize() {
    if (scrollList) scrollList->RefreshAllSize();
}

void UIScrollList::RefreshItemRender(int index) {
    if (scrollList) scrollList->RefreshItemRender(index);
}

void UIScrollList::RefreshAllRender() {
    if (scrollList) scrollList->RefreshAllRender();
}

void UIScrollList::SetItemRenderAsLastSibling(int index) {
    if (scrollList) scrollList->SetItemRenderAsLastSibling(index);
}

void UIScrollList::Append() {
    if (scrollList) scrollList->Append();
}

void UIScrollList::Append(int count) {
    for (int i = 0; i < count; ++i)
        Append();
}

void UIScrollList::ScrollToItem(int index, bool smooth) {
    // Checked before CloseElasticity, so an index out of range leaves the scroll view's movement
    // and elasticity untouched.
    if (!scrollList || index < 0 || index >= scrollList->NumItems()) return;
    CloseElasticity();
    scrollList->ScrollToItem(index, smooth);
}

float UIScrollList::ScrollRate() const {
    return scrollList ? scrollList->ScrollRate() : 0.0f;
}

void UIScrollList::ScrollToRate(float rate) {
    if (!scrollList) return;
    CloseElasticity();
    scrollList->ScrollToRate(rate);
}

void UIScrollList::LateUpdate() {
    if (!scrollList) return;
    KESTRUNE_PROFILE_SCOPE_FOR("Scroll list", GetNode()->Name());
    Vector2 viewport = RectSize(ViewportRect());
    if (!VectorEquals(viewport, scrollList->ViewportSize())) {
        scrollList->SetViewportSize(viewport);
        // Runs after the list has the new viewport, so a size handler that reads ViewportSize
        // measures against the current one.
        if (stretchItem) scrollList->RefreshAllSize();
    }
    SyncContentSize();
    scrollList->OnUpdate();
    // Once more after the list's update: a layout and a scroll in the same update would otherwise
    // leave the content at its new position with its old size for a frame, and the scroll view's
    // elastic bounds would pull it away from where the list put it.
    SyncContentSize();
}

void UIScrollList::SyncContentSize() {
    Gui::RectTransform* content = ContentRect();
    if (!content || !scrollList) return;
    Vector2 size = scrollList->ContainerSize();
    if (!VectorEquals(RectSize(content), size)) {
        content->SetSizeWithCurrentAnchors(Gui::RectAxis::Horizontal, size.x);
        content->SetSizeWithCurrentAnchors(Gui::RectAxis::Vertical, size.y);
    }
}

void UIScrollList::OnDestroy() {
    // Unhooked before the list is disposed, so a value change raised during the teardown does not
    // come back into it.
    if (Gui::ScrollRect* scroll = scrollRect.Get()) scroll->onValueChanged.Remove(positionChanged);
    if (scrollList) scrollList->Dispose();
    scrollList.reset();
}

std::string UIScrollList::OnItemPath(int index) {
    return pathHandler ? pathHandler(index) : itemPath;
}

// Ends the scroll view's own movement before the list takes over the position. The elasticity set
// here lasts until OnPositionChanged runs.
void UIScrollList::CloseElasticity() {
    if (Gui::ScrollRect* scroll = scrollRect.Get()) {
        scroll->StopMovement();
        scroll->Elasticity(5000);
    }
}

void UIScrollList::OnUpdateContainerPosition() {
    Gui::RectTransform* content = ContentRect();
    if (!content || !scrollList) return;
    // A position that already matches is not written again, which also stops the two position
    // callbacks from echoing each other.
    if (!VectorEquals(content->AnchoredPosition(), scrollList->ContainerPosition()))
        content->AnchoredPosition(scrollList->ContainerPosition());
}

// The event's argument is ignored; the list needs the content's anchored position, the same
// quantity OnUpdateContainerPosition writes.
void UIScrollList::OnPositionChanged(Vector2) {
    Gui::RectTransform* content = ContentRect();
    if (!content || !scrollList) return;
    scrollList->ContainerPosition(content->AnchoredPosition());
    if (Gui::ScrollRect* scroll = scrollRect.Get()) scroll->Elasticity(elasticity);
}

}  // namespace Core::UI
