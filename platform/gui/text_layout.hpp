#pragma once

#include <string>
#include <vector>

#include "gui/rich_text.hpp"

namespace Gui {

// Where text sits in its rectangle: a row (upper, middle, lower) and a column (left, centre, right).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
// What a label does with text that does not fit its rectangle: wrap it (and drop the lines below),
// clip it (one line per paragraph, cut at the sides), wrap it and end the last line shown with "…",
// or make the font smaller, down to a minimum size, until the wrapped text fits.
enum class TextOverflow { Wrap = 0, Clip = 1, Ellipsis = 2, Shrink = 3 };

struct TextSettings {
    std::string font;
    int pixelSize = 14;
    int style = 0;
    float lineSpacing = 1;
    bool wrap = true;
    bool truncate = true;
    bool ellipsis = false;        // a cut last line ends with "…"
    float width = 0, height = 0;  // pixels; wrapping needs a width above 0
};

struct LaidGlyph {
    StyledChar ch;
    float x = 0;  // from the line's start, pixels
};

struct TextLine {
    std::vector<LaidGlyph> glyphs;
    float width = 0;  // without trailing spaces
};

struct TextLayout {
    std::vector<TextLine> lines;  // after vertical truncation
    float lineHeight = 0;
    float maxWidth = 0;     // widest line
    float totalHeight = 0;  // every line, before truncation
};

// Breaks styled text into lines: at newlines, and when wrapping, after spaces and CJK characters, or
// inside a word that is wider than the line on its own. With truncation only the lines that fit the
// height are kept (a line may overhang by less than a third of its height).
// With `ellipsis`, when lines were dropped or the last line kept is wider than the width, characters
// leave its end until it and "…" (in the style of the last character kept) fit.
TextLayout LayoutText(const std::vector<StyledChar>& chars, const TextSettings& settings);

}  // namespace Gui
