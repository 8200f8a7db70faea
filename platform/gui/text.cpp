/*
 * Draws a label and answers questions about its size and caret. Text is parsed into styled
 * characters, these are laid out into lines of glyphs, and drawing or caret placement then adds
 * the alignment and sideways scroll. Both the characters and the last layout are cached in mutable
 * members, so setters that change their input must mark them dirty and reset the preferred sizes
 * to -1, which means not measured. Preferred sizes are measured at the plain font size, while
 * drawing and carets use the size multiplied by the frame's vertical scale.
 */
#include "gui/text.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "render/renderer.hpp"
#include "render/sdl_api.hpp"

namespace Gui {

namespace {

// Drawing clipped to a rectangle as well, until it goes out of scope.
struct ClippedDraw {
    // Keeps a reference to the outer context, which must outlive this object because the
    // destructor applies its clip again.
    ClippedDraw(const DrawContext& outer, const Rect& r) : outer(outer), context(outer) {
        context.clip = outer.clip ? Intersect(*outer.clip, r) : r;
        context.ApplyClip();
    }
    ~ClippedDraw() { outer.ApplyClip(); }
    ClippedDraw(const ClippedDraw&) = delete;
    ClippedDraw& operator=(const ClippedDraw&) = delete;
    const DrawContext& outer;
    DrawContext context;
};

}  // namespace

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    // Only new text or a rich-text switch needs a new parse; the other setters keep the characters
    // and redo the lines.
    charsDirty_ = layoutDirty_ = true;
    preferredWidth_ = preferredHeightFor_ = -1;
    MarkLayoutChanged();
}
void Text::Font(std::string file) {
    font_ = std::move(file);
    layoutDirty_ = true;
    preferredWidth_ = preferredHeightFor_ = -1;
    MarkLayoutChanged();
}
void Text::FontSize(int size) {
    fontSize_ = std::clamp(size, 1, 1000);
    layoutDirty_ = true;
    preferredWidth_ = preferredHeightFor_ = -1;
    MarkLayoutChanged();
}
void Text::SetFontStyle(FontStyle::Style style) {
    style_ = style;
    layoutDirty_ = true;
    preferredWidth_ = preferredHeightFor_ = -1;
    MarkLayoutChanged();
}
void Text::HorizontalOverflow(HorizontalWrapMode mode) {
    if (mode == horizontal_) return;
    horizontal_ = mode;
    layoutDirty_ = true;
    preferredWidth_ = preferredHeightFor_ = -1;
    MarkLayoutChanged();
}
void Text::VerticalOverflow(VerticalWrapMode mode) {
    vertical_ = mode;
    layoutDirty_ = true;
    preferredWidth_ = preferredHeightFor_ = -1;
    MarkLayoutChanged();
}
void Text::LineSpacing(float spacing) {
    lineSpacing_ = std::isfinite(spacing) ? spacing : 1.0f;
    layoutDirty_ = true;
    preferredWidth_ = preferredHeightFor_ = -1;
    MarkLayoutChanged();
}
void Text::Overflow(TextOverflow overflow) {
    if (overflow == overflow_) return;
    overflow_ = overflow;
    layoutDirty_ = true;
    preferredWidth_ = preferredHeightFor_ = -1;
    MarkLayoutChanged();
}
void Text::MinFontSize(int size) {
    minFontSize_ = std::clamp(size, 1, 1000);
    // The preferred sizes stay valid here, as they are measured at fontSize_ and never at a
    // shrunken size.
    layoutDirty_ = true;
    MarkLayoutChanged();
}

// Lays the text out again at each smaller size until it fits. The lower limit is scaled like the
// font: a minimum of 8 at scale 1.5 stops at 12 pixels, even if the text is still too tall.
// Measuring wraps but does not truncate, since a truncated layout would hide the lines that do not
// fit.
int Text::FittedPixelSize(int pixelSize, float width, float height) const {
    if (overflow_ != TextOverflow::Shrink || height <= 0) return pixelSize;
    auto* rt = GetRectTransform();
    float scale = rt ? std::abs(rt->Frame().scale.y) : 1.0f;
    const int smallest = std::max(1, int(std::lround(float(minFontSize_) * scale)));
    int px = pixelSize;
    while (px > smallest &&
           LayoutText(Chars(), Settings(px, true, false, width, 0)).totalHeight > height + 0.01f)
        --px;
    return px;
}

void Text::SupportRichText(bool rich) {
    richText_ = rich;
    charsDirty_ = layoutDirty_ = true;
    preferredWidth_ = preferredHeightFor_ = -1;
    MarkLayoutChanged();
}

const std::vector<StyledChar>& Text::Chars() const {
    if (charsDirty_) {
        chars_ = ParseRichText(text_, richText_);
        charsDirty_ = false;
    }
    return chars_;
}

std::string Text::FontFile() const {
    if (font_.empty() || !FontCache::Available(font_)) return DEFAULT_FONT;
    return font_;
}

TextSettings Text::Settings(int pixelSize, bool wrap, bool truncate, float width, float height) const {
    TextSettings s;
    s.font = FontFile();
    s.pixelSize = pixelSize;
    s.style = style_;
    s.lineSpacing = lineSpacing_;
    s.wrap = wrap;
    s.truncate = truncate;
    s.ellipsis = overflow_ == TextOverflow::Ellipsis;
    s.width = width;
    s.height = height;
    return s;
}

// Holds one layout, so the returned reference shows other lines once this is called with different
// arguments. The measuring methods call LayoutText directly and leave this cache alone.
const TextLayout& Text::Layout(int pixelSize, float width, float height) const {
    bool wrap = horizontal_ == HorizontalWrapMode::Wrap;
    bool truncate = vertical_ == VerticalWrapMode::Truncate;
    if (overflow_ != TextOverflow::Wrap) {
        // An ellipsis ends the last wrapped line, or cuts a line that is not wrapped by characters.
        wrap = overflow_ == TextOverflow::Ellipsis ? wrap : overflow_ != TextOverflow::Clip;
        truncate = true;
    }
    // Only what the lines depend on invalidates them (an ellipsis needs the width to cut at).
    if (!wrap && overflow_ != TextOverflow::Ellipsis) width = 0;
    if (!truncate) height = 0;
    if (layoutDirty_ || pixelSize != layoutSize_ || width != layoutWidth_ || height != layoutHeight_) {
        layout_ = LayoutText(Chars(), Settings(pixelSize, wrap, truncate, width, height));
        layoutDirty_ = false;
        layoutSize_ = pixelSize;
        layoutWidth_ = width;
        layoutHeight_ = height;
    }
    return layout_;
}

float Text::PreferredWidth() const {
    if (preferredWidth_ >= 0) return preferredWidth_;
    preferredWidth_ = LayoutText(Chars(), Settings(fontSize_, false, false, 0, 0)).maxWidth;
    return preferredWidth_;
}

float Text::GetPreferredHeight(float width) const {
    width = std::isfinite(width) ? width : 0;
    if (preferredHeightFor_ >= 0 && width == preferredHeightFor_) return preferredHeight_;
    bool wrap = horizontal_ == HorizontalWrapMode::Wrap;
    preferredHeight_ = LayoutText(Chars(), Settings(fontSize_, wrap, false, width, 0)).totalHeight;
    // Widths of 0 or less all lay out unwrapped, so -5 is stored as 0; a negative key would read
    // as not measured.
    preferredHeightFor_ = std::max(0.0f, width);
    return preferredHeight_;
}

float Text::PreferredHeight() const {
    auto* rt = GetRectTransform();
    // Without a rectangle the width is 0, which turns wrapping off and leaves one line per
    // newline-separated part.
    return GetPreferredHeight(rt ? rt->GetRect().width : 0);
}

const TextLayout& Text::CurrentLayout() const {
    auto* rt = GetRectTransform();
    if (!rt) return Layout(fontSize_, 0, 0);
    const LayoutFrame& f = rt->Frame();
    // The same scaling as in OnDraw, so that carets match the drawn lines: size 14 at scale 1.5
    // gives 21 pixels. Unlike OnDraw, which draws nothing below 1 pixel, this goes no lower than
    // 1.
    int px = std::max(1, int(std::lround(float(fontSize_) * std::abs(f.scale.y))));
    return Layout(FittedPixelSize(px, f.world.width, f.world.height), f.world.width, f.world.height);
}

void Text::OnDraw(const DrawContext& context, const LayoutFrame& frame, Engine::Color color) {
    if (text_.empty() || !context.renderer) return;
    float scale = std::abs(frame.scale.y);
    int px = int(std::lround(float(fontSize_) * scale));
    if (px < 1) return;
    const Rect& r = frame.world;
    px = FittedPixelSize(px, r.width, r.height);
    const TextLayout& layout = Layout(px, r.width, r.height);
    if (layout.lines.empty()) return;
    // Must come before the clip decision and LineOrigin, which both read scroll_.
    UpdateScroll();
    std::string font = FontFile();
    Rect visible =
        context.clip ? Intersect(*context.clip, Rect(0, 0, 1e9f, 1e9f)) : Rect(-1e9f, -1e9f, 2e9f, 2e9f);
    visible = Intersect(visible, Rect(0, 0, float(context.renderer->Width()), context.screenHeight));
    // Scrolled lines are cut at the rectangle's sides.
    std::optional<ClippedDraw> clipped;
    if (scroll_ > 0 || ((keptCaret_ >= 0 || overflow_ == TextOverflow::Clip) && layout.maxWidth > r.width))
        clipped.emplace(context, r);
    const DrawContext& draw = clipped ? clipped->context : context;
    if (clipped) visible = Intersect(visible, r);
    Engine::Color tint = TintColor();
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        float x0, lineTop;
        LineOrigin(layout, i, r, x0, lineTop);
        // Y grows upwards and lines run downwards: a line wholly above the visible area is
        // skipped, but the first one that starts below it ends the loop.
        if (lineTop - layout.lineHeight > visible.YMax()) continue;
        if (lineTop < visible.YMin()) break;
        for (const LaidGlyph& g : line.glyphs) {
            float x = x0 + g.x;
            if (x > visible.XMax()) break;
            int style = style_ | g.ch.style;
            Glyph& glyph = FontCache::GetGlyph(font, px, style, g.ch.c);
            // One extra font size of slack keeps glyphs whose ink reaches beyond their advance.
            // Skipping here also avoids asking for textures of glyphs out of view.
            if (x + float(glyph.advance) + float(px) < visible.XMin()) continue;
            SDL_Texture* t = FontCache::GlyphTexture(glyph, font, px, style, g.ch.c, *context.renderer);
            if (!t) continue;
            Engine::Color c = color;
            if (g.ch.hasColor) {
                // A colour tag replaces the label's red, green and blue but still fades with it:
                // tag alpha 1, tint alpha 0.5 and label alpha 0.5 give 0.25.
                c = {g.ch.color.r * tint.r, g.ch.color.g * tint.g, g.ch.color.b * tint.b,
                     g.ch.color.a * tint.a * Graphic::Color().a};
            }
            // From the line's top down to the top of the ink; the rectangle starts at its bottom
            // edge. With a line top of 100, yOffset 2, inkY 5 and height 10, the glyph spans 83 to
            // 93.
            float glyphTop = lineTop - float(glyph.yOffset) - float(glyph.inkY);
            draw.CopyTexturePart(t, SDL_Rect{glyph.atlasX, glyph.atlasY, glyph.width, glyph.height},
                                 Rect(x + float(glyph.inkX), glyphTop - float(glyph.height),
                                      float(glyph.width), float(glyph.height)),
                                 c);
        }
    }
}

void Text::LineOrigin(const TextLayout& layout, std::size_t line, const Rect& r, float& x0,
                      float& top) const {
    // Relies on the anchors being numbered row by row from the upper left: 5 gives column 2 and
    // row 1, right-aligned and vertically centred.
    int column = int(alignment_) % 3, row = int(alignment_) / 3;
    // An empty layout counts as one line, so a caret still gets a place. Two lines of height 20
    // centred in a rectangle from 0 to 100 start at 70 and 50.
    float blockHeight = layout.lineHeight * float(std::max<std::size_t>(1, layout.lines.size()));
    float blockTop = row == 0 ? r.YMax() : row == 1 ? r.Center().y + blockHeight / 2 : r.YMin() + blockHeight;
    top = std::round(blockTop) - float(line) * layout.lineHeight;
    float width = line < layout.lines.size() ? layout.lines[line].width : 0;
    if (scroll_ > 0) {  // a scrolled line is wider than the rectangle: it starts at the left, moved
        x0 = std::round(r.XMin() - scroll_);
        return;
    }
    x0 = std::round(column == 0 ? r.XMin() : column == 1 ? r.Center().x - width / 2 : r.XMax() - width);
}

// Takes "ab cd" with the space dropped at the wrap: index 2 gives the end of "ab", and index 3
// moves to the second line at "c", because the space finds no glyph left on the first. The index
// is clamped to the text. If truncation removed the line, the offset is 0.
void Text::CaretPlace(int index, std::size_t& line, float& offset) const {
    const TextLayout& layout = CurrentLayout();
    const auto& chars = Chars();
    auto* rt = GetRectTransform();
    int px = std::max(1, int(std::lround(float(fontSize_) * std::abs(rt ? rt->Frame().scale.y : 1.0f))));
    // Walk the characters along the laid-out glyphs: newlines and spaces dropped at a wrap have none.
    line = 0;
    std::size_t g = 0;
    int n = std::clamp(index, 0, int(chars.size()));
    for (int i = 0; i < n; ++i) {
        char32_t c = chars[std::size_t(i)].c;
        if (c == U'\n') {
            ++line;
            g = 0;
            continue;
        }
        if (line < layout.lines.size() && g >= layout.lines[line].glyphs.size() &&
            line + 1 < layout.lines.size()) {
            ++line;
            g = 0;
        }
        // Advances only on a matching character, so a caret inside text replaced by an ellipsis
        // stays at the ellipsis.
        if (line < layout.lines.size() && g < layout.lines[line].glyphs.size() &&
            layout.lines[line].glyphs[g].ch.c == c) {
            ++g;
        }
    }
    offset = 0;
    if (line < layout.lines.size()) {
        const auto& glyphs = layout.lines[line].glyphs;
        if (g < glyphs.size()) {
            offset = glyphs[g].x;
        } else if (!glyphs.empty()) {
            const auto& last = glyphs.back();
            offset = last.x +
                     float(FontCache::GetGlyph(FontFile(), px, style_ | last.ch.style, last.ch.c).advance);
        }
    }
}

void Text::KeepCaretVisible(int index) {
    keptCaret_ = std::max(-1, index);
    // Other indexes change nothing yet; the scroll is worked out when next drawn or asked for.
    if (keptCaret_ < 0) scroll_ = 0;
}

float Text::HorizontalScroll() const {
    UpdateScroll();
    return scroll_;
}

// Moves the current scroll just far enough. With room 100, width 150 and the caret at 150, scroll
// becomes 52; a caret then put at 30 pulls it back to 30, while one at 60 leaves it at 52.
void Text::UpdateScroll() const {
    if (keptCaret_ < 0) return;
    const TextLayout& layout = CurrentLayout();
    auto* rt = GetRectTransform();
    float room = rt ? rt->Frame().world.width : 0;
    std::size_t line = 0;
    float caret = 0;
    CaretPlace(keptCaret_, line, caret);
    float width = line < layout.lines.size() ? layout.lines[line].width : 0;
    // Room for a caret drawn after the last character.
    constexpr float kCaretRoom = 2;
    if (width + kCaretRoom <= room) {
        scroll_ = 0;
        return;
    }
    if (caret + kCaretRoom - scroll_ > room) scroll_ = caret + kCaretRoom - room;
    if (caret < scroll_) scroll_ = caret;
    // No empty space after the end while the text is wider than the rectangle.
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, width + kCaretRoom - room));
}

void Text::CaretAt(int index, float& x, float& top, float& height) const {
    const TextLayout& layout = CurrentLayout();
    // LineOrigin below reads scroll_, so it has to be current first.
    UpdateScroll();
    auto* rt = GetRectTransform();
    Rect r = rt ? rt->WorldRect() : Rect();
    int px = std::max(1, int(std::lround(float(fontSize_) * std::abs(rt ? rt->Frame().scale.y : 1.0f))));
    std::size_t line = 0;
    float offset = 0;
    CaretPlace(index, line, offset);
    float x0 = r.x, lineTop = r.YMax();
    LineOrigin(layout, line, r, x0, lineTop);
    x = x0 + offset;
    top = lineTop;
    // A line height of 0, as from zero line spacing, would make the caret invisible, so the font
    // size stands in.
    height = layout.lineHeight > 0 ? layout.lineHeight : float(px);
}

// Caches are left out: the new object starts dirty and builds its own. The scroll starts at 0 and
// is worked out again from the copied caret index. A new setting must be added here, or clones
// lose it.
std::shared_ptr<Engine::Component> Text::Clone() const {
    auto copy = std::make_shared<Text>();
    CopyGraphicTo(*copy);
    copy->text_ = text_;
    copy->font_ = font_;
    copy->fontSize_ = fontSize_;
    copy->style_ = style_;
    copy->alignment_ = alignment_;
    copy->horizontal_ = horizontal_;
    copy->vertical_ = vertical_;
    copy->lineSpacing_ = lineSpacing_;
    copy->richText_ = richText_;
    copy->keptCaret_ = keptCaret_;
    copy->overflow_ = overflow_;
    copy->minFontSize_ = minFontSize_;
    return copy;
}

}  // namespace Gui
