#pragma once

#include <memory>

#include "engine/component.hpp"
#include "gui/rect_transform.hpp"

namespace Engine {
class Node;
}

namespace Gui {

class RectTransform;

// What a component tells layout groups about the size it wants; a negative value means "no opinion".
// Among the elements of a node, the highest priority with an opinion wins; equal priorities take the
// largest value.
struct ILayoutElement {
    virtual ~ILayoutElement() = default;
    virtual float MinWidth() const { return -1; }
    virtual float PreferredWidth() const { return -1; }
    virtual float FlexibleWidth() const { return -1; }
    virtual float MinHeight() const { return -1; }
    virtual float PreferredHeight() const { return -1; }
    virtual float FlexibleHeight() const { return -1; }
    virtual int LayoutPriority() const { return 0; }
    // Called bottom-up before the sizes are read (layout groups total their children here).
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
};

// Sizes set by hand for layout groups; or `IgnoreLayout` to leave the node out of its group.
class LayoutElement : public Engine::Component, public ILayoutElement {
  public:
    bool IgnoreLayout() const noexcept { return ignoreLayout_; }
    void IgnoreLayout(bool ignore) {
        ignoreLayout_ = ignore;
        MarkLayoutChanged();
    }
    float MinWidth() const override { return minWidth_; }
    void MinWidth(float v) {
        minWidth_ = v;
        MarkLayoutChanged();
    }
    float PreferredWidth() const override { return preferredWidth_; }
    void PreferredWidth(float v) {
        preferredWidth_ = v;
        MarkLayoutChanged();
    }
    float FlexibleWidth() const override { return flexibleWidth_; }
    void FlexibleWidth(float v) {
        flexibleWidth_ = v;
        MarkLayoutChanged();
    }
    float MinHeight() const override { return minHeight_; }
    void MinHeight(float v) {
        minHeight_ = v;
        MarkLayoutChanged();
    }
    float PreferredHeight() const override { return preferredHeight_; }
    void PreferredHeight(float v) {
        preferredHeight_ = v;
        MarkLayoutChanged();
    }
    float FlexibleHeight() const override { return flexibleHeight_; }
    void FlexibleHeight(float v) {
        flexibleHeight_ = v;
        MarkLayoutChanged();
    }
    int LayoutPriority() const override { return priority_; }
    void LayoutPriority(int p) {
        priority_ = p;
        MarkLayoutChanged();
    }

    std::shared_ptr<Engine::Component> Clone() const override;

  private:
    bool ignoreLayout_ = false;
    float minWidth_ = -1, preferredWidth_ = -1, flexibleWidth_ = -1;
    float minHeight_ = -1, preferredHeight_ = -1, flexibleHeight_ = -1;
    int priority_ = 1;
};

// The combined sizes of a node's layout elements (axis 0 width, 1 height). Min and preferred default
// to 0, flexible to 0; preferred is never below min.
struct LayoutUtility {
    static float GetMinSize(const Engine::Node* node, int axis);
    static float GetPreferredSize(const Engine::Node* node, int axis);
    static float GetFlexibleSize(const Engine::Node* node, int axis);
    static bool IgnoresLayout(const Engine::Node* node);
};

}  // namespace Gui
