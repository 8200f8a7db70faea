#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/font_cache.hpp"
#include "gui/graphic.hpp"
#include "gui/layout_element.hpp"
#include "gui/text_layout.hpp"

namespace Gui {

// A label: UTF-8 text in a font at a size (canvas units), with rich-text tags, alignment, wrapping and
// vertical truncation. A font that cannot be opened falls back to the default font with one warning.
class Text : public Graphic, public ILayoutElement {
  public:
    const std::string& GetText() const noexcept { return text_; }
    void SetText(std::string text);
    // A font file path; empty is the default font.
    const std::string& Font() const noexcept { return font_; }
    void Font(std::string file);
    int FontSize() const noexcept { return fontSize_; }
    void FontSize(int size);
    FontStyle::Style GetFontStyle() const noexcept { return style_; }
    void SetFontStyle(FontStyle::Style style);
    TextAnchor Alignment() const noexcept { return alignment_; }
    void Alignment(TextAnchor anchor) { alignment_ = anchor; }
    HorizontalWrapMode HorizontalOverflow() const noexcept { return horizontal_; }
    void HorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode VerticalOverflow() const noexcept { return vertical_; }
    void VerticalOverflow(VerticalWrapMode mode);
    float LineSpacing() const noexcept { return lineSpacing_; }
    void LineSpacing(float spacing);
    // Wrap (the default) follows the wrap modes above; the others set how a label shows text that
    // does not fit (see TextOverflow). Shrink goes down to MinFontSize.
    TextOverflow Overflow() const noexcept { return overflow_; }
    void Overflow(TextOverflow overflow);
    int MinFontSize() const noexcept { return minFontSize_; }
    void MinFontSize(int size);
    // The pixel size the text is drawn at for `pixelSize` in a rectangle of that size: smaller with
    // Shrink when the wrapped text is taller than `height`.
    int FittedPixelSize(int pixelSize, float width, float height) const;
    bool SupportRichText() const noexcept { return richText_; }
    void SupportRichText(bool rich);

    // Width of the widest line without wrapping, and the height of every line when wrapped to the
    // label's current width; in canvas units.
    float PreferredWidth() const override;
    float PreferredHeight() const override;
    float MinWidth() const override { return 0; }
    float MinHeight() const override { return 0; }
    float GetPreferredHeight(float width) const;

    // The lines as drawn at the label's current size and scale (for tests and the input field's caret).
    const TextLayout& CurrentLayout() const;
    // Where a caret before shown character `index` is drawn: x, the line's top and height, in screen
    // pixels.
    void CaretAt(int index, float& x, float& top, float& height) const;
    // Moves the lines sideways, as little as needed, so that the caret before shown character `index`
    // stays inside the rectangle, and clips them to it (a single-line input field); -1 stops that.
    void KeepCaretVisible(int index);
    int KeptCaret() const noexcept { return keptCaret_; }
    // How far the lines are moved left, in screen pixels.
    float HorizontalScroll() const;

    std::shared_ptr<Engine::Component> Clone() const override;

  protected:
    void OnDraw(const DrawContext& context, const LayoutFrame& frame, Engine::Color color) override;

  private:
    // Left end and top of line `line` for the rectangle `r` (screen pixels).
    void LineOrigin(const TextLayout& layout, std::size_t line, const Rect& r, float& x0, float& top) const;
    // The line a caret before shown character `index` is on, and its x from the line's start.
    void CaretPlace(int index, std::size_t& line, float& offset) const;
    void UpdateScroll() const;
    const std::vector<StyledChar>& Chars() const;
    std::string FontFile() const;
    TextSettings Settings(int pixelSize, bool wrap, bool truncate, float width, float height) const;
    const TextLayout& Layout(int pixelSize, float width, float height) const;

    std::string text_;
    std::string font_;
    int fontSize_ = 14;
    FontStyle::Style style_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontal_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vertical_ = VerticalWrapMode::Truncate;
    float lineSpacing_ = 1;
    bool richText_ = true;
    TextOverflow overflow_ = TextOverflow::Wrap;
    int minFontSize_ = 8;
    int keptCaret_ = -1;
    mutable float scroll_ = 0;

    mutable bool charsDirty_ = true;
    mutable std::vector<StyledChar> chars_;
    mutable bool layoutDirty_ = true;
    mutable int layoutSize_ = 0;
    mutable float layoutWidth_ = -1, layoutHeight_ = -1;
    mutable TextLayout layout_;
    mutable float preferredWidth_ = -1;
    mutable float preferredHeightFor_ = -1, preferredHeight_ = -1;
};

}  // namespace Gui
