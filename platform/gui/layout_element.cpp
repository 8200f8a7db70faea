/*
 * Answers what size a node wants by merging the opinions of its layout components. The
 * LayoutUtility queries pass a getter for one axis to Property, which scans the node's enabled
 * components and settles priorities, and nothing is cached between calls.
 */
#include "gui/layout_element.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/node.hpp"

namespace Gui {

// Copies the fields directly, so no setter marks the layout changed; a new field must be added
// here too.
std::shared_ptr<Engine::Component> LayoutElement::Clone() const {
    auto copy = std::make_shared<LayoutElement>();
    copy->ignoreLayout_ = ignoreLayout_;
    copy->minWidth_ = minWidth_;
    copy->preferredWidth_ = preferredWidth_;
    copy->flexibleWidth_ = flexibleWidth_;
    copy->minHeight_ = minHeight_;
    copy->preferredHeight_ = preferredHeight_;
    copy->flexibleHeight_ = flexibleHeight_;
    copy->priority_ = priority_;
    return copy;
}

namespace {

// With 120 and 80 at priority 0 and -1 at priority 1 the result is 120; if priority 1 said 50, it
// would be 50.
template <typename Get>
float Property(const Engine::Node* node, Get get, float fallback) {
    if (!node) return fallback;
    float value = fallback;
    int best = INT_MIN;
    for (const auto& c : node->Components()) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        const auto* e = Engine::ComponentCast<const ILayoutElement>(c.get());
        if (!e) continue;
        if (auto* le = Engine::ComponentCast<const LayoutElement>(c.get()); le && le->IgnoreLayout())
            continue;
        int priority = e->LayoutPriority();
        if (priority < best) continue;
        float v = get(*e);
        // Written as a negation so that NaN fails too. Skipping before best changes lets lower
        // priorities still count.
        if (!(v >= 0) || !std::isfinite(v)) continue;
        if (priority > best) {
            value = v;
            best = priority;
        } else if (v > value) {
            value = v;
        }
    }
    return value;
}

}  // namespace

float LayoutUtility::GetMinSize(const Engine::Node* node, int axis) {
    return axis == 0 ? Property(
                           node, [](const ILayoutElement& e) { return e.MinWidth(); }, 0)
                     : Property(
                           node, [](const ILayoutElement& e) { return e.MinHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const Engine::Node* node, int axis) {
    float preferred = axis == 0 ? Property(
                                      node, [](const ILayoutElement& e) { return e.PreferredWidth(); }, 0)
                                : Property(
                                      node, [](const ILayoutElement& e) { return e.PreferredHeight(); }, 0);
    // The two sizes may come from different components, so a minimum of 100 lifts a preferred 60
    // to 100.
    return std::max(GetMinSize(node, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const Engine::Node* node, int axis) {
    return axis == 0 ? Property(
                           node, [](const ILayoutElement& e) { return e.FlexibleWidth(); }, 0)
                     : Property(
                           node, [](const ILayoutElement& e) { return e.FlexibleHeight(); }, 0);
}

bool LayoutUtility::IgnoresLayout(const Engine::Node* node) {
    for (auto* le : node->GetComponents<LayoutElement>()) {
        // A disabled element does not take its node out of the group.
        if (le->Enabled() && le->IgnoreLayout()) return true;
    }
    return false;
}

}  // namespace Gui
