/*
 * Turns label text into a flat list of styled characters in three passes over one token list. The
 * first splits the text into tag and text runs, the second pairs closing tags with openers, and
 * the third walks the runs with the current style and a colour stack, giving each character a copy
 * of that state. Tokens hold byte offsets rather than strings, so an unpaired tag is simply
 * decoded like any other text.
 */
#include "gui/rich_text.hpp"

#include <cstddef>

#include "base/utf8.hpp"
#include "gui/font_cache.hpp"

namespace Gui {

namespace {

enum class TagKind { Color, Bold, Italic };

struct Token {
    std::size_t begin, end;  // bytes of the text, tag included
    bool isTag = false;
    bool closing = false;
    TagKind kind = TagKind::Color;
    Engine::Color color;
    bool matched = false;
};

// Matching is exact and case-sensitive: "/b" closes bold, while "B" or "/color=#FF0000" is
// refused. On false the caller drops `t`, so fields already written to it don't matter.
bool ParseTag(std::string_view tag, Token& t) {
    // `tag` is the inside of <...>.
    t.closing = !tag.empty() && tag.front() == '/';
    if (t.closing) tag.remove_prefix(1);
    if (tag == "b") {
        t.kind = TagKind::Bold;
        return true;
    }
    if (tag == "i") {
        t.kind = TagKind::Italic;
        return true;
    }
    if (t.closing) {
        t.kind = TagKind::Color;
        return tag == "color";
    }
    if (tag.substr(0, 6) != "color=") return false;
    auto color = ParseHexColor(tag.substr(6));
    if (!color) return false;
    t.kind = TagKind::Color;
    t.color = *color;
    return true;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Engine::Color> ParseHexColor(std::string_view hex) {
    if (hex.empty() || hex.front() != '#') return std::nullopt;
    hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t k = 0; k < hex.size(); k += 2) {
        int hi = Hex(hex[k]), lo = Hex(hex[k + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Two digits make one channel: in "#FF8000" the pair "80" gives 8 * 16 + 0 = 128, or about
        // 0.502. With six digits the fourth channel is never written and alpha stays 1.
        channels[k / 2] = float(hi * 16 + lo) / 255.0f;
    }
    return Engine::Color(channels[0], channels[1], channels[2], channels[3]);
}

std::vector<StyledChar> ParseRichText(std::string_view text, bool richText) {
    std::vector<Token> tokens;
    std::size_t textStart = 0;
    if (richText) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '<') continue;
            std::size_t close = text.find('>', i + 1);
            // With no '>' left, no later '<' can be a tag either, so the rest falls into the final
            // text run.
            if (close == std::string_view::npos) break;
            // A '<' inside the candidate starts a new one: "<<b>" is "<" then a tag.
            std::size_t inner = text.find('<', i + 1);
            // npos is the largest size, so this test fails when no further '<' exists.
            if (inner < close) continue;
            Token t{i, close + 1, true};
            if (!ParseTag(text.substr(i + 1, close - i - 1), t)) continue;
            // Rejected candidates don't move textStart, so they end up inside this run.
            if (i > textStart) tokens.push_back({textStart, i});
            tokens.push_back(t);
            textStart = close + 1;
            i = close;
        }
    }
    if (textStart < text.size()) tokens.push_back({textStart, text.size()});

    // Pair each closing tag with the nearest open tag of its kind; the rest stay text.
    std::vector<std::size_t> open;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        Token& t = tokens[k];
        if (!t.isTag) continue;
        if (!t.closing) {
            open.push_back(k);
            continue;
        }
        // Searches from the innermost opener but skips other kinds, so overlapping tags such as
        // "<b><i></b></i>" still pair up. Only the matched opener is removed.
        for (std::size_t j = open.size(); j-- > 0;) {
            if (tokens[open[j]].kind == t.kind) {
                tokens[open[j]].matched = t.matched = true;
                open.erase(open.begin() + std::ptrdiff_t(j));
                break;
            }
        }
    }

    std::vector<StyledChar> out;
    // A character takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    std::vector<Engine::Color> colors;
    int bold = 0, italic = 0;
    for (const Token& t : tokens) {
        if (t.isTag && t.matched) {
            // Depth is counted rather than flagged, so in "<b><b>x</b>y</b>" the y is still bold.
            int d = t.closing ? -1 : 1;
            if (t.kind == TagKind::Bold) bold += d;
            if (t.kind == TagKind::Italic) italic += d;
            if (t.kind == TagKind::Color) {
                if (t.closing) {
                    if (!colors.empty()) colors.pop_back();
                } else {
                    colors.push_back(t.color);
                }
            }
            continue;
        }
        StyledChar sc;
        sc.style = std::uint8_t((bold > 0 ? FontStyle::Bold : 0) | (italic > 0 ? FontStyle::Italic : 0));
        sc.hasColor = !colors.empty();
        if (sc.hasColor) sc.color = colors.back();
        for (std::size_t i = t.begin; i < t.end;) {
            sc.c = Engine::Utf8::Next(text, i);
            out.push_back(sc);
        }
    }
    return out;
}

}  // namespace Gui
