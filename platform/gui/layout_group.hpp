#pragma once

#include <memory>
#include <vector>

#include "base/value_types.hpp"
#include "engine/component.hpp"
#include "gui/layout_element.hpp"
#include "gui/rect_transform.hpp"
#include "gui/text_layout.hpp"

namespace Gui {

class RectTransform;

// Lays out the active children of its node in a row (horizontal) or a column (vertical): padding,
// spacing, alignment of the children in the free space, whether it sets the children's sizes from
// their layout elements, and whether flexible space is shared even among children without a
// flexible size. Its own min/preferred/flexible sizes are its children's totals, so groups nest.
class HorizontalOrVerticalLayoutGroup : public Engine::Component, public ILayoutElement {
  public:
    Engine::RectOffset Padding() const noexcept { return padding_; }
    void Padding(Engine::RectOffset padding) {
        padding_ = padding;
        MarkLayoutChanged();
    }
    float Spacing() const noexcept { return spacing_; }
    void Spacing(float spacing) {
        spacing_ = spacing;
        MarkLayoutChanged();
    }
    TextAnchor ChildAlignment() const noexcept { return alignment_; }
    void ChildAlignment(TextAnchor alignment) {
        alignment_ = alignment;
        MarkLayoutChanged();
    }
    bool ChildControlWidth() const noexcept { return control_[0]; }
    void ChildControlWidth(bool v) {
        control_[0] = v;
        MarkLayoutChanged();
    }
    bool ChildControlHeight() const noexcept { return control_[1]; }
    void ChildControlHeight(bool v) {
        control_[1] = v;
        MarkLayoutChanged();
    }
    bool ChildForceExpandWidth() const noexcept { return expand_[0]; }
    void ChildForceExpandWidth(bool v) {
        expand_[0] = v;
        MarkLayoutChanged();
    }
    bool ChildForceExpandHeight() const noexcept { return expand_[1]; }
    void ChildForceExpandHeight(bool v) {
        expand_[1] = v;
        MarkLayoutChanged();
    }

    float MinWidth() const override { return totalMin_[0]; }
    float PreferredWidth() const override { return totalPreferred_[0]; }
    float FlexibleWidth() const override { return totalFlexible_[0]; }
    float MinHeight() const override { return totalMin_[1]; }
    float PreferredHeight() const override { return totalPreferred_[1]; }
    float FlexibleHeight() const override { return totalFlexible_[1]; }
    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1); }
    // Places the children along one axis (after the inputs were calculated).
    void SetLayoutAlongAxis(int axis);

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void CopyGroupTo(HorizontalOrVerticalLayoutGroup& copy) const;

  private:
    std::vector<RectTransform*> Children() const;
    void ChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible) const;
    float StartOffset(int axis, float requiredWithoutPadding) const;
    void CalcAlongAxis(int axis);

    bool vertical_;
    Engine::RectOffset padding_;
    float spacing_ = 0;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool control_[2] = {true, true};
    bool expand_[2] = {true, true};
    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};

    friend struct LayoutRebuilder;
    // What the last layout saw, to skip a layout that would change nothing.
    std::uint64_t seenEpoch_ = 0;
    Vector2 seenSize_{-1, -1};
    std::uint64_t seenChildren_ = 0;
    std::uint64_t ChildSignature() const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    std::shared_ptr<Engine::Component> Clone() const override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    std::shared_ptr<Engine::Component> Clone() const override;
};

// Runs the enabled layout groups of a tree: sizes bottom-up, then positions top-down, widths before
// heights. Only the groups are visited, so a tree with few groups costs little however large it is.
struct LayoutRebuilder {
    static void ForceRebuildLayoutImmediate(Engine::Node* root);
};

}  // namespace Gui
