/*
 * Draws labels on a canvas and judges them by the pixels that come out, since placement, colour
 * and fallback fonts only show there. Most checks count lit pixels in a region where text must be
 * and in regions that must stay empty. After a label changes, Draw has to run before the pixels
 * are read again. The remaining checks look at the glyph counter, the log and the preferred sizes.
 */
#include <gtest/gtest.h>

#include "gui/text.hpp"
#include "gui_test_util.hpp"
#include "support/log_capture.hpp"

using Engine::Color;

namespace {

class TextRenderTest : public GuiTest::GuiFixture {
  protected:
    // Anchors from 0 to 1 with no size of its own make the label fill the canvas, so the alignment
    // alone decides where the text lands.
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
    // The y axis points up: text aligned to the top shows between 60 and 100.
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
            // Both runs are strong in red, so the green channel tells them apart.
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

    // Read only after both characters were drawn at this size, so any increase below would mean a
    // glyph rendered a second time.
    auto before = Gui::FontCache::RenderedGlyphs();
    label->SetText("中文中文");
    Draw();
    Draw();
    EXPECT_EQ(Gui::FontCache::RenderedGlyphs(), before) << "both glyphs were cached already";
}

TEST_F(TextRenderTest, AMissingFontFallsBackToTheDefaultWithOneWarning) {
    TestSupport::LogCapture log;
    auto* label = MakeLabel("HH", Gui::TextAnchor::UpperLeft);
    label->Font("/no/such/font.ttf");
    Draw();
    // The second draw would show a warning that repeats with every frame.
    Draw();
    EXPECT_GT(CountLit(0, 60, 60, 100), 50);
    EXPECT_EQ(log.CountContaining("/no/such/font.ttf"), 1u);
}

TEST_F(TextRenderTest, PreferredSizesFollowTheTextAndTheWidth) {
    auto* label = MakeLabel("hello world", Gui::TextAnchor::UpperLeft, 20);
    float w = label->PreferredWidth();
    float oneLine = label->GetPreferredHeight(1000);
    EXPECT_GT(w, 50);
    // 0.7 of the full width holds either word but not both, which makes two lines. With Overflow
    // the same width no longer wraps.
    EXPECT_NEAR(label->GetPreferredHeight(w * 0.7f), 2 * oneLine, 0.5f);
    label->HorizontalOverflow(Gui::HorizontalWrapMode::Overflow);
    EXPECT_NEAR(label->GetPreferredHeight(w * 0.7f), oneLine, 0.5f);
    // The spacing factor applies to a single line too, not only to the gaps between lines.
    label->LineSpacing(2);
    EXPECT_NEAR(label->GetPreferredHeight(1000), 2 * oneLine, 1);
}

TEST_F(TextRenderTest, HugeAndMalformedTextDrawsWhatItCan) {
    std::string text;
    // No tag here has a valid partner: the colour is never closed, b meets a closing i, and zz is
    // no colour.
    for (int i = 0; i < 2000; ++i)
        text += "<color=#FF0000>日志 line " + std::to_string(i) + " <b>x</i> <color=#zz>\n";
    text += std::string(50000, 'W');
    auto* label = MakeLabel(text, Gui::TextAnchor::LowerLeft, 12);
    label->HorizontalOverflow(Gui::HorizontalWrapMode::Overflow);
    label->VerticalOverflow(Gui::VerticalWrapMode::Overflow);
    Draw();
    EXPECT_GT(CountLit(0, 0, 200, 20), 100);  // the long last line at the bottom
}

}  // namespace
