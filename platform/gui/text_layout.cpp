#include "gui/text_layout.hpp"

#include <cmath>

#include "gui/font_cache.hpp"

namespace Gui {

namespace {

bool BreaksAfter(char32_t c) {
    return c == U' ' || c == U'\t' || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

float Advance(const TextSettings& s, const StyledChar& ch) {
    return float(FontCache::GetGlyph(s.font, s.pixelSize, s.style | ch.style, ch.c).advance);
}

void EndWithEllipsis(TextLine& line, const TextSettings& s) {
    StyledChar dots = line.glyphs.empty() ? StyledChar{} : line.glyphs.back().ch;
    dots.c = U'\u2026';
    const float room = s.width > 0 ? s.width : 1e30f;
    const float dotsWidth = Advance(s, dots);
    // Drop characters (and the spaces before the cut) until the rest and the ellipsis fit.
    while (!line.glyphs.empty()) {
        const LaidGlyph& last = line.glyphs.back();
        const bool space = last.ch.c == U' ' || last.ch.c == U'\t';
        if (!space && last.x + Advance(s, last.ch) + dotsWidth <= room) break;
        line.glyphs.pop_back();
    }
    const float x = line.glyphs.empty() ? 0 : line.glyphs.back().x + Advance(s, line.glyphs.back().ch);
    line.glyphs.push_back({dots, x});
    line.width = x + dotsWidth;
}

}  // namespace

TextLayout LayoutText(const std::vector<StyledChar>& chars, const TextSettings& s) {
    TextLayout out;
    auto metrics = FontCache::GetMetrics(s.font, s.pixelSize, s.style);
    float spacing = std::isfinite(s.lineSpacing) ? s.lineSpacing : 1.0f;
    out.lineHeight = std::max(0.0f, float(metrics.lineSkip) * spacing);
    bool wrap = s.wrap && s.width > 0 && std::isfinite(s.width);

    std::vector<TextLine> lines(1);
    std::vector<float> ends(1, 0);  // pen position at the end of each line
    float x = 0;
    int lastBreak = -1;  // glyph index in the current line after which it may break
    auto push = [&] {
        lines.emplace_back();
        ends.push_back(0);
        x = 0;
        lastBreak = -1;
    };
    for (const StyledChar& ch : chars) {
        if (ch.c == U'\n') {
            ends.back() = x;
            push();
            continue;
        }
        if (ch.c == U'\r') continue;
        int style = s.style | ch.style;
        float advance = ch.c == U'\t' ? 4.0f * FontCache::GetGlyph(s.font, s.pixelSize, style, U' ').advance
                                      : float(FontCache::GetGlyph(s.font, s.pixelSize, style, ch.c).advance);
        TextLine* line = &lines.back();
        if (wrap && x + advance > s.width && !line->glyphs.empty()) {
            if (ch.c == U' ') {  // a space at the break is dropped
                ends.back() = x;
                push();
                continue;
            }
            std::vector<LaidGlyph> carried;
            if (lastBreak >= 0 && lastBreak + 1 < int(line->glyphs.size())) {
                carried.assign(line->glyphs.begin() + lastBreak + 1, line->glyphs.end());
                line->glyphs.resize(std::size_t(lastBreak + 1));
                ends.back() = carried.front().x;
            } else {
                ends.back() = x;  // at a break, or inside a word wider than the line on its own
            }
            push();
            line = &lines.back();
            if (!carried.empty()) {
                float shift = carried.front().x;
                for (auto& g : carried) {
                    g.x -= shift;
                    line->glyphs.push_back(g);
                }
                const LaidGlyph& last = line->glyphs.back();
                int lastStyle = s.style | last.ch.style;
                x = last.x + float(FontCache::GetGlyph(s.font, s.pixelSize, lastStyle, last.ch.c).advance);
            }
        }
        line->glyphs.push_back({ch, x});
        x += advance;
        if (BreaksAfter(ch.c)) lastBreak = int(line->glyphs.size()) - 1;
    }
    ends.back() = x;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        TextLine& line = lines[i];
        // The width leaves out trailing spaces so that alignment looks at the visible text.
        float w = ends[i];
        for (auto it = line.glyphs.rbegin(); it != line.glyphs.rend(); ++it) {
            if (it->ch.c != U' ' && it->ch.c != U'\t') break;
            w = it->x;
        }
        line.width = w;
        out.maxWidth = std::max(out.maxWidth, w);
    }
    out.totalHeight = out.lineHeight * float(lines.size());
    if (s.truncate && out.lineHeight > 0) {
        // A line may overhang by under a third of its height: hinted small sizes are up to a pixel
        // taller than the canvas-unit size a layout computed them for.
        float fit = std::floor((s.height + 0.3f * out.lineHeight) / out.lineHeight);
        std::size_t keep = fit <= 0 ? 0 : std::min(lines.size(), std::size_t(fit));
        if (s.ellipsis && keep < lines.size() && keep > 0) EndWithEllipsis(lines[keep - 1], s);
        lines.resize(keep);
    }
    if (s.ellipsis && !lines.empty() && s.width > 0 && lines.back().width > s.width)
        EndWithEllipsis(lines.back(), s);
    out.lines = std::move(lines);
    return out;
}

}  // namespace Gui
