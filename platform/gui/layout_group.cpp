/*
 * Measures and places the children of layout groups, one axis at a time. Enabled groups register
 * in a global list; a rebuild picks those at or under the given root, stops if none of them looks
 * stale, and otherwise measures from the deepest group up and places from the outermost down.
 * Measuring fills the per-axis totals that placing reads, so placing alone would work with old
 * numbers. Afterwards each visited group records the epoch, size and child signature it saw, which
 * the next staleness check compares.
 */
#include "gui/layout_group.hpp"

#include <algorithm>
#include <cmath>

#include "engine/node.hpp"
#include "gui/rect_transform.hpp"

namespace Gui {

namespace {
float OnAxis(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

// Measuring and placing read the group's own rectangle, so its node must have one before the first
// rebuild.
void HorizontalOrVerticalLayoutGroup::Awake() {
    EnsureRectTransform(GetNode());
}

// Keeps child order, which becomes the order along the row or column. Inactive children, children
// without a rectangle and those that opt out take up neither room nor spacing.
std::vector<RectTransform*> HorizontalOrVerticalLayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    Engine::Node* node = GetNode();
    for (std::size_t i = 0; i < node->ChildCount(); ++i) {
        Engine::Node* child = node->GetChild(i);
        if (!child->ActiveSelf()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (rt && !LayoutUtility::IgnoresLayout(child)) out.push_back(rt);
    }
    return out;
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
    if (!control_[axis]) {
        // A child the group does not size counts with its SizeDelta. Once placed, both its anchors
        // lie on one edge, so SizeDelta is its whole size on this axis.
        min = preferred = OnAxis(child->SizeDelta(), axis);
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child->GetNode(), axis);
        preferred = LayoutUtility::GetPreferredSize(child->GetNode(), axis);
        flexible = LayoutUtility::GetFlexibleSize(child->GetNode(), axis);
    }
    // Force-expand raises the share to at least 1: 0 and 0.3 both become 1, while 2.5 stays.
    if (expand_[axis]) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis) {
    float padding = float(axis == 0 ? padding_.Horizontal() : padding_.Vertical());
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
    // True when this axis runs across the layout direction: a vertical group on axis 0 gives true
    // != false. Across, the largest child decides the total; along, the children add up.
    bool alongOtherAxis = vertical_ != (axis == 1);
    auto children = Children();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        ChildSizes(child, axis, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    // Each child added one spacing, which is one too many. With padding 10, spacing 5 and three
    // children of 20, 10 + 3 * 25 = 85 becomes 80. An empty group keeps just its padding.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    totalMin_[axis] = Finite(totalMin);
    // Keeps preferred from falling below min, so the interpolation in SetLayoutAlongAxis divides
    // by a positive range.
    totalPreferred_[axis] = Finite(std::max(totalMin, totalPreferred));
    totalFlexible_[axis] = Finite(totalFlexible);
}

// Distance from the left or top edge to the content. Padding is added here, so callers must pass a
// size without it. Width 200, padding 10 on both sides, content 100 and alignment 0.5 leave a
// surplus of 80, and the content starts at 10 + 40 = 50.
float HorizontalOrVerticalLayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    float required = requiredWithoutPadding + float(axis == 0 ? padding_.Horizontal() : padding_.Vertical());
    float available = OnAxis(GetComponent<RectTransform>()->GetRect().Size(), axis);
    float surplus = available - required;
    // The anchor value is read as a 3 by 3 grid, row by row: 5 gives column 2, so 1.0
    // horizontally, and row 1, so 0.5 vertically.
    float alignment = axis == 0 ? float(int(alignment_) % 3) * 0.5f : float(int(alignment_) / 3) * 0.5f;
    return float(axis == 0 ? padding_.left : padding_.top) + surplus * alignment;
}

void HorizontalOrVerticalLayoutGroup::SetLayoutAlongAxis(int axis) {
    auto* rt = GetComponent<RectTransform>();
    float size = OnAxis(rt->GetRect().Size(), axis);
    bool alongOtherAxis = vertical_ != (axis == 1);
    float alignment = axis == 0 ? float(int(alignment_) % 3) * 0.5f : float(int(alignment_) / 3) * 0.5f;
    RectEdge::Edge edge = axis == 0 ? RectEdge::Left : RectEdge::Top;
    auto place = [&](RectTransform* child, float pos, float childSize) {
        if (control_[axis]) {
            child->SetInsetAndSizeFromParentEdge(edge, pos, childSize);
        } else {
            // The child keeps its own size and is aligned inside its slot: 60 in a slot of 100 at
            // alignment 0.5 moves by 20.
            float own = OnAxis(child->SizeDelta(), axis);
            child->SetInsetAndSizeFromParentEdge(edge, pos + (childSize - own) * alignment, own);
        }
    };
    auto children = Children();
    if (alongOtherAxis) {
        float inner = size - float(axis == 0 ? padding_.Horizontal() : padding_.Vertical());
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            ChildSizes(child, axis, min, preferred, flexible);
            // A flexible child may fill the inner size, others stop at preferred. With inner 180,
            // min 50 and preferred 120 the result is 120, or 180 if flexible. The inner max keeps
            // the upper bound from dropping below min, which std::clamp requires.
            float required = std::clamp(inner, min, std::max(min, flexible > 0 ? size : preferred));
            place(child, StartOffset(axis, required), required);
        }
        return;
    }
    float pos = float(axis == 0 ? padding_.left : padding_.top);
    float flexibleMultiplier = 0;
    float surplus = size - totalPreferred_[axis];
    if (surplus > 0) {
        // With nobody to take the surplus, the whole block of children is shifted by the alignment
        // instead.
        if (totalFlexible_[axis] == 0) {
            pos = StartOffset(
                axis, totalPreferred_[axis] - float(axis == 0 ? padding_.Horizontal() : padding_.Vertical()));
        } else if (totalFlexible_[axis] > 0) {
            // Pixels of surplus per flexible unit: 100 left over and a total of 2 give 50 each.
            flexibleMultiplier = surplus / totalFlexible_[axis];
        }
    }
    float minMaxLerp = 0;
    // How far children grow from min to preferred: size 150 between totals 100 and 200 gives 0.5.
    // Below the minimum it stays 0 and the children overflow. Equal totals would divide by zero,
    // and 0 is right then anyway.
    if (totalMin_[axis] != totalPreferred_[axis]) {
        minMaxLerp =
            std::clamp((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]), 0.0f, 1.0f);
    }
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        ChildSizes(child, axis, min, preferred, flexible);
        float childSize = min + (preferred - min) * minMaxLerp + flexible * flexibleMultiplier;
        place(child, pos, Finite(childSize));
        pos += childSize + spacing_;
    }
}

// The direction comes from the constructor of the copy. Totals and last-seen values are left out,
// so the copy is measured afresh.
void HorizontalOrVerticalLayoutGroup::CopyGroupTo(HorizontalOrVerticalLayoutGroup& copy) const {
    copy.padding_ = padding_;
    copy.spacing_ = spacing_;
    copy.alignment_ = alignment_;
    copy.control_[0] = control_[0];
    copy.control_[1] = control_[1];
    copy.expand_[0] = expand_[0];
    copy.expand_[1] = expand_[1];
}

std::shared_ptr<Engine::Component> HorizontalLayoutGroup::Clone() const {
    auto copy = std::make_shared<HorizontalLayoutGroup>();
    CopyGroupTo(*copy);
    return copy;
}

std::shared_ptr<Engine::Component> VerticalLayoutGroup::Clone() const {
    auto copy = std::make_shared<VerticalLayoutGroup>();
    CopyGroupTo(*copy);
    return copy;
}

namespace {

// Holds unowned pointers in the order of enabling, which says nothing about tree depth. OnDisable
// has to remove a group before it dies, or the list would dangle.
std::vector<HorizontalOrVerticalLayoutGroup*>& Groups() {
    static std::vector<HorizontalOrVerticalLayoutGroup*> groups;
    return groups;
}

}  // namespace

void HorizontalOrVerticalLayoutGroup::OnEnable() {
    Groups().push_back(this);
}

void HorizontalOrVerticalLayoutGroup::OnDisable() {
    std::erase(Groups(), this);
}

// Depends on the order of the direct children as well as on their identity and active flags, so
// adding, removing, reordering or toggling a child shows up without the child reporting it.
std::uint64_t HorizontalOrVerticalLayoutGroup::ChildSignature() const {
    std::uint64_t h = 1469598103934665603ull;
    Engine::Node* node = GetNode();
    for (std::size_t i = 0; i < node->ChildCount(); ++i) {
        Engine::Node* child = node->GetChild(i);
        h = (h ^ std::uint64_t(reinterpret_cast<std::uintptr_t>(child))) * 1099511628211ull;
        h = (h ^ std::uint64_t(child->ActiveSelf())) * 1099511628211ull;
    }
    return h;
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(Engine::Node* root) {
    if (!root) return;
    struct Entry {
        int depth;
        HorizontalOrVerticalLayoutGroup* group;
    };
    std::vector<Entry> entries;
    for (auto* group : Groups()) {
        Engine::Node* node = group->GetNode();
        if (group->IsDestroyed() || !node || (node != root && !node->IsChildOf(root))) continue;
        if (!group->IsActiveAndEnabled()) continue;
        int depth = 0;
        // Counted up to the top of the tree rather than to the given root; just the order of
        // depths matters.
        for (Engine::Node* n = node; n; n = n->Parent())
            ++depth;
        entries.push_back({depth, group});
    }
    if (entries.empty()) return;
    // Nothing that a group reads changed since its last layout: nothing to do.
    std::uint64_t epoch = LayoutEpoch();
    // One stale group reruns all the collected ones, since a group's totals feed the groups around
    // it and its placement feeds those inside.
    bool stale = false;
    for (const Entry& e : entries) {
        auto* g = e.group;
        Vector2 size = FindRectTransform(g->GetNode())->GetRect().Size();
        if (g->seenEpoch_ != epoch || size != g->seenSize_ || g->ChildSignature() != g->seenChildren_)
            stale = true;
    }
    if (!stale) return;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.depth > b.depth; });
    // Widths are measured and placed completely before heights are measured, so height inputs can
    // depend on final widths.
    for (int axis = 0; axis < 2; ++axis) {
        // Sizes from the deepest groups up, so an outer group sees its inner groups' totals.
        for (const Entry& e : entries) {
            axis == 0 ? e.group->CalculateLayoutInputHorizontal() : e.group->CalculateLayoutInputVertical();
        }
        // Outermost first: an inner group must already have its new size when it divides that
        // among its children.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            it->group->SetLayoutAlongAxis(axis);
    }
    // Placing children moves the epoch itself, so it is read again; storing the earlier value
    // would make the next call see a change.
    epoch = LayoutEpoch();
    for (const Entry& e : entries) {
        e.group->seenEpoch_ = epoch;
        e.group->seenSize_ = FindRectTransform(e.group->GetNode())->GetRect().Size();
        e.group->seenChildren_ = e.group->ChildSignature();
    }
}

}  // namespace Gui
