/*
 * Draws labels on a black headless screen and judges them by the number of lit pixels in chosen
 * regions, by the computed layout and by counts of rendered glyphs and logged warnings. The
 * regions leave a wide margin around the expected text, so the checks do not hang on exact glyph
 * shapes. One test goes below the labels: it asks the font cache for glyphs directly and checks
 * how they are packed into texture pages, then resizes the screen to force them to be placed
 * again.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "gui/font_cache.hpp"
#include "gui/glyph_atlas.hpp"
#include "gui/text.hpp"
#include "gui_test_util.hpp"
#include "render/sdl_api.hpp"
#include "support/log_capture.hpp"

using Engine::Color;

namespace {

class TextRenderTest : public GuiTest::GuiFixture {
  protected:
    // The label is stretched over a new canvas at 1:1, so its box is the whole 200 x 100 screen
    // and font sizes are in screen pixels. Each call adds another canvas.
    Gui::Text* MakeLabel(const std::string& text, Gui::TextAnchor anchor, int size = 30) {
        auto* canvas = MakeCanvas();
        auto* rt = MakeRect(canvas->GetNode(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, "label");
        auto* label = rt->GetNode()->AddComponent<Gui::Text>();
        label->SetText(text);
        label->FontSize(size);
        label->Alignment(anchor);
        return label;
    }
};

TEST_F(TextRenderTest, AlignmentPlacesTheTextInTheRectangle) {
    auto* label = MakeLabel("HH", Gui::TextAnchor::UpperLeft);
    // y runs up, so the upper left corner is x 0..60, y 60..100. Each alignment is checked twice
    // over: enough lit pixels where the text belongs, and none in regions it must not reach.
    EXPECT_GT(CountLit(0, 60, 60, 100), 50);
    EXPECT_EQ(CountLit(100, 0, 200, 100), 0);
    EXPECT_EQ(CountLit(0, 0, 200, 40), 0);

    label->Alignment(Gui::TextAnchor::LowerRight);
    Draw();
    EXPECT_GT(CountLit(140, 0, 200, 40), 50);
    EXPECT_EQ(CountLit(0, 0, 100, 100), 0);
    EXPECT_EQ(CountLit(0, 60, 200, 100), 0);

    label->Alignment(Gui::TextAnchor::MiddleCenter);
    Draw();
    EXPECT_GT(CountLit(70, 30, 130, 70), 50);
    EXPECT_EQ(CountLit(0, 0, 60, 100), 0);
    EXPECT_EQ(CountLit(140, 0, 200, 100), 0);
}

TEST_F(TextRenderTest, RichTextColoursTheTaggedRunOnly) {
    MakeLabel("<color=#FF0000>H</color>H", Gui::TextAnchor::UpperLeft, 40);
    int red = 0, white = 0;
    for (int y = 50; y < 100; ++y) {
        for (int x = 0; x < 60; ++x) {
            auto c = PixelAt(x, y);
            // Red needs almost no green and white needs a lot, so the half-lit pixels at the edges
            // of the letters count as neither.
            if (c.r > 200 && c.g < 30) ++red;
            if (c.r > 200 && c.g > 200) ++white;
        }
    }
    EXPECT_GT(red, 30);
    EXPECT_GT(white, 30);
}

TEST_F(TextRenderTest, ChineseComesFromTheFallbackFontAndGlyphsAreCached) {
    auto* label = MakeLabel("中", Gui::TextAnchor::UpperLeft, 40);
    Draw();
    int zhong = CountLit(0, 40, 60, 100);
    label->SetText("文");
    Draw();
    int wen = CountLit(0, 40, 60, 100);
    EXPECT_GT(zhong, 50);
    EXPECT_GT(wen, 50);
    EXPECT_NE(zhong, wen) << "the same box twice: the fallback font did not draw";

    // Taken once both characters have been drawn at this font and size, so any rise means a cached
    // glyph was rendered again. The second Draw checks that a repeated frame costs nothing either.
    auto before = Gui::FontCache::RenderedGlyphs();
    label->SetText("中文中文");
    Draw();
    Draw();
    EXPECT_EQ(Gui::FontCache::RenderedGlyphs(), before) << "both glyphs were cached already";
}

// Glyph pictures are parts of one atlas page per font and size; no two overlap, each lies inside its
// page, a page that is full is followed by another, a glyph taller than a page gets its own, and a new
// renderer state places them again. (Drawn text is checked by the tests above, through the pages.)
TEST_F(TextRenderTest, GlyphsArePackedIntoAtlasPagesWithoutOverlap) {
    auto* label = MakeLabel("x", Gui::TextAnchor::UpperLeft);  // makes the canvas and its renderer
    Draw();
    Engine::Renderer& renderer = *backend->GetRenderer();
    const std::string font = Gui::DEFAULT_FONT;
    struct Placed {
        SDL_Texture* page;
        SDL_Rect rect;
    };
    // Gets each glyph and has it put on a page. The atlas position is read only after
    // GlyphTexture, which is given the renderer and so can place the glyph. A glyph without a page
    // fails the test and is left out, so the result may be shorter than the input.
    auto place = [&](int px, const std::u32string& chars) {
        std::vector<Placed> placed;
        for (char32_t c : chars) {
            Gui::Glyph& g = Gui::FontCache::GetGlyph(font, px, Gui::FontStyle::Normal, c);
            SDL_Texture* page =
                Gui::FontCache::GlyphTexture(g, font, px, Gui::FontStyle::Normal, c, renderer);
            EXPECT_NE(page, nullptr) << "glyph " << std::uint32_t(c) << " at " << px << " px";
            if (page) placed.push_back({page, {g.atlasX, g.atlasY, g.width, g.height}});
        }
        return placed;
    };
    // Compares each glyph with those before it, so each pair is tested once.
    auto expectPacked = [](const std::vector<Placed>& placed) {
        for (std::size_t i = 0; i < placed.size(); ++i) {
            int w = 0, h = 0;
            SDL_QueryTexture(placed[i].page, nullptr, nullptr, &w, &h);
            const SDL_Rect& r = placed[i].rect;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h) << "glyph " << i;
            for (std::size_t j = 0; j < i; ++j) {
                const SDL_Rect& o = placed[j].rect;
                // Sides that only touch do not overlap: with one glyph at x 0, 10 wide, and the
                // next at x 10, the test 10 < 10 is false. Equal positions on different pages are
                // fine, hence the page check below.
                const bool overlap = r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h;
                if (placed[j].page == placed[i].page) {
                    EXPECT_FALSE(overlap) << "glyphs " << j << " and " << i;
                }
            }
        }
    };
    // 62 letters and digits from the default font and two characters that need the fallback font.
    const std::u32string letters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789中文";

    auto small = place(24, letters);
    expectPacked(small);
    std::set<SDL_Texture*> pages;
    for (const Placed& p : small)
        pages.insert(p.page);
    EXPECT_EQ(pages.size(), 1u) << "a label's glyphs, the fallback font's too, share one texture";

    auto large = place(150, letters);  // far more than a page holds
    expectPacked(large);
    pages.clear();
    for (const Placed& p : large)
        pages.insert(p.page);
    EXPECT_GT(pages.size(), 1u);
    EXPECT_EQ(pages.count(small.front().page), 0u) << "each size has pages of its own";

    auto huge = place(700, U"W");  // its line taller than a page
    ASSERT_EQ(huge.size(), 1u);
    int pageWidth = 0, pageHeight = 0;
    SDL_QueryTexture(huge[0].page, nullptr, nullptr, &pageWidth, &pageHeight);
    // The page has grown past the usual size to hold the glyph, rather than cutting it or refusing
    // it.
    EXPECT_GT(pageHeight, Gui::GlyphAtlas::kPageSize);
    expectPacked(huge);

    // A new renderer state (a resized headless screen) drops the pages; glyphs are placed again.
    const auto rendered = Gui::FontCache::RenderedGlyphs();
    // The page pointers collected above belong to the old state and must not be used from here on.
    backend->SetScreenSize(width + 10, height);
    auto again = place(24, U"AB");
    // A and B were already rendered at 24 px, yet both count again: their pictures went with the
    // pages. Exactly 2 also shows that nothing else was rendered.
    EXPECT_EQ(Gui::FontCache::RenderedGlyphs(), rendered + 2);
    expectPacked(again);
    label->SetText("AB");
    EXPECT_GT(CountLit(0, 0, width + 10, height), 20) << "drawn from the new pages";
}

TEST_F(TextRenderTest, AMissingFontFallsBackToTheDefaultWithOneWarning) {
    // The capture has to be in place before the label is first drawn with the missing font, or the
    // warning would be lost.
    TestSupport::LogCapture log;
    auto* label = MakeLabel("HH", Gui::TextAnchor::UpperLeft);
    label->Font("/no/such/font.ttf");
    Draw();
    // A second frame looks for the font again; the count of 1 below fails if the warning is
    // repeated.
    Draw();
    EXPECT_GT(CountLit(0, 60, 60, 100), 50);
    EXPECT_EQ(log.CountContaining("/no/such/font.ttf"), 1u);
}

TEST_F(TextRenderTest, PreferredSizesFollowTheTextAndTheWidth) {
    auto* label = MakeLabel("hello world", Gui::TextAnchor::UpperLeft, 20);
    float w = label->PreferredWidth();
    float oneLine = label->GetPreferredHeight(1000);
    EXPECT_GT(w, 50);
    // At 0.7 of its full width the text no longer fits on one line, but each word does, so it
    // breaks at the space into exactly two lines.
    EXPECT_NEAR(label->GetPreferredHeight(w * 0.7f), 2 * oneLine, 0.5f);
    label->HorizontalOverflow(Gui::HorizontalWrapMode::Overflow);
    // With overflow the width no longer causes a break, so the same narrow width gives one line.
    EXPECT_NEAR(label->GetPreferredHeight(w * 0.7f), oneLine, 0.5f);
    label->LineSpacing(2);
    // Line spacing scales a single line too, not just the gaps between lines.
    EXPECT_NEAR(label->GetPreferredHeight(1000), 2 * oneLine, 1);
}

TEST_F(TextRenderTest, HugeAndMalformedTextDrawsWhatItCan) {
    std::string text;
    // Every line opens a colour and a bold run without closing them, closes an italic run that was
    // never opened and names an invalid colour, so unclosed tags pile up over 2000 lines.
    for (int i = 0; i < 2000; ++i)
        text += "<color=#FF0000>日志 line " + std::to_string(i) + " <b>x</i> <color=#zz>\n";
    // The last line has 50,000 characters and no break, far wider than the screen. With the lower
    // left anchor and both overflows it sits at the bottom, its start in view.
    text += std::string(50000, 'W');
    auto* label = MakeLabel(text, Gui::TextAnchor::LowerLeft, 12);
    label->HorizontalOverflow(Gui::HorizontalWrapMode::Overflow);
    label->VerticalOverflow(Gui::VerticalWrapMode::Overflow);
    Draw();
    EXPECT_GT(CountLit(0, 0, 200, 20), 100);  // the long last line at the bottom
}

// A label in a 120 x 40 box at (40, 30) over the black screen, so pixels show where text is drawn.
TEST_F(TextRenderTest, OverflowModesShowThatTheTextWasCut) {
    auto* canvas = MakeCanvas();
    auto* rt = MakeRect(canvas->GetNode(), {0, 0}, {0, 0}, {0, 0}, {40, 30}, {120, 40}, "box");
    auto* label = rt->GetNode()->AddComponent<Gui::Text>();
    label->FontSize(16);
    const std::string longText = "<b>A long chat message</b> that never fits in a fixed-height row of a list";
    label->SetText(longText);
    // Reads the characters as laid out, not as set, so tags are gone and an added ellipsis is
    // included. The layout must have at least one line, as back() is undefined on an empty list.
    auto lastLine = [&] {
        std::u32string line;
        for (const auto& g : label->CurrentLayout().lines.back().glyphs)
            line += g.ch.c;
        return line;
    };

    label->Overflow(Gui::TextOverflow::Wrap);
    Draw();
    // The box has room for two lines at size 16; the rest of the text is dropped.
    ASSERT_EQ(label->CurrentLayout().lines.size(), 2u);
    EXPECT_NE(lastLine().back(), U'\u2026') << "wrap gives no sign";

    label->Overflow(Gui::TextOverflow::Ellipsis);
    Draw();
    ASSERT_EQ(label->CurrentLayout().lines.size(), 2u);
    EXPECT_EQ(lastLine().back(), U'\u2026');
    EXPECT_LE(label->CurrentLayout().lines.back().width, 120);
    // The box ends at x = 40 + 120 = 160, so a lit pixel from there on has spilled out.
    EXPECT_EQ(CountLit(160, 0, width, height), 0) << "the ellipsis stays in the box";
    // A tag is never cut: its characters are styled text, not markup, by the time a line is cut.
    label->SetText("<color=#FF0000>red words in a colour tag that goes on and on past the end</color>");
    Draw();
    EXPECT_EQ(lastLine().back(), U'\u2026');
    EXPECT_EQ(lastLine().find(U'<'), std::u32string::npos);
    label->SetText("short");
    Draw();
    EXPECT_EQ(lastLine(), U"short") << "text that fits is left alone";
    // Not wrapped (a console row): one line, cut by characters.
    label->SetText(longText);
    label->HorizontalOverflow(Gui::HorizontalWrapMode::Overflow);
    Draw();
    ASSERT_EQ(label->CurrentLayout().lines.size(), 1u);
    EXPECT_EQ(lastLine().back(), U'\u2026');
    EXPECT_GT(label->CurrentLayout().lines[0].width, 100) << "cut near the edge, not at a word";
    EXPECT_LE(label->CurrentLayout().lines[0].width, 120);
    // Wrapping is switched back on so that the single line expected below is the work of Clip, not
    // of this setting.
    label->HorizontalOverflow(Gui::HorizontalWrapMode::Wrap);

    label->SetText(longText);
    label->Overflow(Gui::TextOverflow::Clip);
    Draw();
    EXPECT_EQ(label->CurrentLayout().lines.size(), 1u) << "one line, not wrapped";
    EXPECT_GT(CountLit(40, 30, 160, 70), 0);
    EXPECT_EQ(CountLit(160, 0, width, height), 0) << "cut at the right side";

    label->Overflow(Gui::TextOverflow::Shrink);
    label->MinFontSize(6);
    Draw();
    const auto& shrunk = label->CurrentLayout();
    EXPECT_LE(shrunk.totalHeight, 40) << "every line fits";
    // At size 16 only two lines fitted, so more than two within the same 40 units shows that the
    // font did shrink.
    EXPECT_GT(shrunk.lines.size(), 2u);
    EXPECT_EQ(label->FittedPixelSize(16, 120, 40) < 16, true);
    label->MinFontSize(14);  // too big to fit: stops at the minimum and cuts
    // The arguments are the starting size, the width and the height. The text still does not fit
    // at 14, so the search ends on the minimum itself.
    EXPECT_EQ(label->FittedPixelSize(16, 120, 40), 14);
}

}  // namespace
