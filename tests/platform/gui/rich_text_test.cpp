/*
 * Checks rich text in two stages: ParseRichText turns UTF-8 with tags into styled characters, and
 * LayoutText breaks those into lines for a given width and height. The parser tests compare the
 * characters that remain, so an applied tag vanishes from the result while a malformed one shows
 * up in it. The layout tests go through a fixture that parses and lays out in one call. Where a
 * break position matters, the width is a multiple of a measured word or character, so the expected
 * lines do not hang on the font's metrics.
 */
#include <gtest/gtest.h>

#include "gui/font_cache.hpp"
#include "gui/rich_text.hpp"
#include "gui/text_layout.hpp"

namespace {

std::u32string Chars(const std::vector<Gui::StyledChar>& chars) {
    std::u32string out;
    for (auto& c : chars)
        out += c.c;
    return out;
}

TEST(RichTextTest, TagsApplyAndMalformedOnesStayText) {
    struct Case {
        const char* text;
        std::u32string shown;
    } cases[] = {
        {"<color=#FF0000>red</color> plain", U"red plain"},
        {"<color=#00FF0080>half</color>", U"half"},
        {"<b>bold</b><i>it</i>", U"boldit"},
        {"<size=3>x</size>", U"<size=3>x</size>"},                  // unknown tag
        {"<color=#FF0000>unclosed", U"<color=#FF0000>unclosed"},    // no closing tag
        {"stray</color>", U"stray</color>"},                        // no opening tag
        {"<color=#GG0000>x</color>", U"<color=#GG0000>x</color>"},  // bad colour, so no partner
        {"<color=red>x</color>", U"<color=red>x</color>"},          // named colours are not supported
        {"a < b > c", U"a < b > c"},
        {"<<b>x</b>", U"<x"},
        {"<b>x", U"<b>x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Chars(Gui::ParseRichText(c.text, true)), c.shown) << c.text;
    }
    EXPECT_EQ(Chars(Gui::ParseRichText("<b>x</b>", false)), U"<b>x</b>");

    // The inner colour replaces the outer one while it is open, and its alpha CC gives 204 / 255 =
    // 0.8. Without a fourth pair the alpha is 1.
    auto red = Gui::ParseRichText("<color=#FF0000>r<color=#0000FFCC>b</color></color>n", true);
    ASSERT_EQ(red.size(), 3u);
    EXPECT_TRUE(red[0].hasColor);
    EXPECT_EQ(red[0].color, Engine::Color(1, 0, 0, 1));
    EXPECT_EQ(red[1].color, Engine::Color(0, 0, 1, 0xCC / 255.0f));
    EXPECT_FALSE(red[2].hasColor);
    // The characters are b, b, i, n, so index 3 is the first one after both tags have closed.
    auto styled = Gui::ParseRichText("<b>b<i>bi</i></b>n", true);
    EXPECT_EQ(styled[0].style, Gui::FontStyle::Bold);
    EXPECT_EQ(styled[1].style, Gui::FontStyle::BoldAndItalic);
    EXPECT_EQ(styled[3].style, Gui::FontStyle::Normal);
}

TEST(RichTextTest, Utf8IsDecodedAndBadBytesBecomeReplacementCharacters) {
    EXPECT_EQ(Chars(Gui::ParseRichText("中文 ok", true)), U"中文 ok");
    // The literal is split because a hex escape takes every hex digit that follows, and the letter
    // b would become part of \xFF.
    EXPECT_EQ(Chars(Gui::ParseRichText("a\xFF"
                                       "b\xE4\xB8",
                                       true)),
              U"a\uFFFDb\uFFFD")
        << "a truncated sequence is one ill-formed subpart";
    // Overlong forms, surrogates and values past U+10FFFF are no characters either.
    EXPECT_EQ(Chars(Gui::ParseRichText("<b>\xC0\x80|\xED\xA0\x80|\xF4\x90\x80\x80</b>", true)),
              U"\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD\uFFFD");
}

class TextLayoutTest : public ::testing::Test {
  protected:
    // A height of 0 turns truncation off. To measure the natural width of a text, callers pass
    // width 0 with wrap off and read maxWidth.
    Gui::TextLayout Lay(const std::string& text, float width, float height = 0, bool wrap = true) {
        Gui::TextSettings s;
        s.font = Gui::DEFAULT_FONT;
        s.pixelSize = 20;
        s.wrap = wrap;
        s.truncate = height > 0;
        s.width = width;
        s.height = height;
        return Gui::LayoutText(Gui::ParseRichText(text, true), s);
    }
    static std::u32string LineText(const Gui::TextLine& line) {
        std::u32string out;
        for (auto& g : line.glyphs)
            out += g.ch.c;
        return out;
    }
};

TEST_F(TextLayoutTest, WrapsAtSpacesSplitsLongWordsAndBreaksBetweenChineseCharacters) {
    float word = Lay("hello", 0, 0, false).maxWidth;
    ASSERT_GT(word, 0);
    // One and a half words of width hold "hello" but not both words, so the break falls at the
    // space, which stays on the first line.
    auto two = Lay("hello world", word * 1.5f);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_EQ(LineText(two.lines[0]), U"hello ");
    EXPECT_EQ(LineText(two.lines[1]), U"world");
    EXPECT_NEAR(two.lines[0].width, word, 0.5f);  // the trailing space does not count

    auto split = Lay("abcdefghijklmnopqrstuvwxyz", word);
    EXPECT_GT(split.lines.size(), 3u);
    for (auto& line : split.lines)
        EXPECT_LE(line.width, word + 0.5f);

    float han = Lay("中", 0, 0, false).maxWidth;
    // A width of 3.5 characters holds three, so the eight characters break as 3 + 3 + 2 without
    // any space between them.
    auto cjk = Lay("中文日志中文日志", han * 3.5f);
    EXPECT_EQ(cjk.lines.size(), 3u);
    EXPECT_EQ(LineText(cjk.lines[0]), U"中文日");

    // The two newlines in a row enclose an empty line, which counts and has full height.
    auto lines = Lay("one\ntwo\n\nfour", 1000);
    EXPECT_EQ(lines.lines.size(), 4u);
    EXPECT_FLOAT_EQ(lines.totalHeight, 4 * lines.lineHeight);
}

TEST_F(TextLayoutTest, TruncationKeepsWholeLinesAndOverflowKeepsAll) {
    auto all = Lay("a\nb\nc", 1000);
    // Room for 2.5 lines keeps two, as a line that fits only in part is dropped. With half a line
    // of room nothing is left.
    auto cut = Lay("a\nb\nc", 1000, all.lineHeight * 2.5f);
    EXPECT_EQ(cut.lines.size(), 2u);
    EXPECT_EQ(Lay("a\nb\nc", 1000, all.lineHeight * 0.5f).lines.size(), 0u);
    EXPECT_FLOAT_EQ(cut.totalHeight, all.totalHeight);  // preferred height stays the full text's
}

TEST_F(TextLayoutTest, VeryLongTextIsLaidOutWithoutFailing) {
    std::string longLine(100000, 'x');
    auto noWrap = Lay(longLine, 0, 0, false);
    ASSERT_EQ(noWrap.lines.size(), 1u);
    EXPECT_GT(noWrap.maxWidth, 100000.0f);  // far beyond any texture limit; drawn glyph by glyph
    auto wrapped = Lay(longLine, 300);
    EXPECT_GT(wrapped.lines.size(), 100u);
    // Empty text still gives one line, not zero.
    EXPECT_TRUE(Lay("", 100).lines.size() == 1u);
}

}  // namespace
