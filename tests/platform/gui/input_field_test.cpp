/*
 * Sends mouse, key, text and composition events to a headless backend, runs one frame so the event
 * system can deliver them, then checks a text field's text, caret, focus and drawn pixels. The
 * base fixture builds a field over the upper half of the screen and records value changes and
 * ended edits in two vectors. A derived fixture hides that field and focuses a narrow one on a
 * canvas above it, where scrolling and clipping show. The steps of a test share one field, so each
 * starts from the caret and text the one before left.
 */
#include <gtest/gtest.h>

#include <functional>

#include "gui/event_system.hpp"
#include "gui/graphic_raycaster.hpp"
#include "gui/image.hpp"
#include "gui/input_field.hpp"
#include "gui_test_util.hpp"
#include "window/clipboard.hpp"

using Engine::KeyCode;
using Engine::Rect;

namespace {

// The field covers x 0..200 and y 50..100 of the 200 x 100 screen. The lower half stays empty, so
// a click there lands outside the field.
class InputFieldTest : public GuiTest::GuiFixture {
  protected:
    void SetUp() override {
        GuiFixture::SetUp();
        auto* es = Engine::Node::Create("EventSystem");
        system = es->AddComponent<Gui::EventSystem>();
        es->AddComponent<Gui::StandaloneInputModule>();
        auto* canvas = MakeCanvas();
        canvas->GetNode()->AddComponent<Gui::GraphicRaycaster>();
        auto* rt = MakeRect(canvas->GetNode(), {0, 0}, {0, 0}, {0, 0}, {0, 50}, {200, 50}, "InputField");
        rt->GetNode()->AddComponent<Gui::Image>()->Color(Engine::Color(0.2f, 0.2f, 0.2f, 1));
        field = rt->GetNode()->AddComponent<Gui::InputField>();
        // Anchors from 0 to 1 with a zero size stretch the child over the whole field; the label
        // below is laid out the same way.
        auto* placeholder =
            MakeRect(rt->GetNode(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, "Placeholder")
                ->GetNode()
                ->AddComponent<Gui::Text>();
        placeholder->SetText("Search...");
        auto* text = MakeRect(rt->GetNode(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, "Text")
                         ->GetNode()
                         ->AddComponent<Gui::Text>();
        field->TextComponent(text);
        field->Placeholder(placeholder);
        field->onValueChanged.Add([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.Add([this](const std::string& t) { ended.push_back(t); });
    }
    // (100, 75) is the middle of the field. Press and release both come before the one frame,
    // which is enough to give the field the focus.
    void Click() {
        backend->MouseDown({100, 75});
        backend->MouseUp({100, 75});
        Frames(1);
    }
    // The modifier goes down before the key and up after it, all ahead of the single frame, so the
    // order of these calls is what makes Ctrl+A differ from a plain A.
    void Tap(KeyCode key, KeyCode modifier = KeyCode::None) {
        if (modifier != KeyCode::None) backend->KeyDown(modifier);
        backend->TapKey(key);
        if (modifier != KeyCode::None) backend->KeyUp(modifier);
        Frames(1);
    }
    // Sends text input rather than key taps, so characters without a key code, such as 中, can be
    // entered. One call may carry several characters, and the field still reports a change for
    // each.
    void Type(const std::string& text) {
        backend->TypeText(text);
        Frames(1);
    }

    Gui::EventSystem* system = nullptr;
    Gui::InputField* field = nullptr;
    // Both are in order of arrival and are not cleared during a test.
    std::vector<std::string> changes, ended;
};

TEST_F(InputFieldTest, ClickFocusesAndEditingKeysChangeTheText) {
    EXPECT_TRUE(field->Placeholder()->Enabled());
    Click();
    ASSERT_TRUE(field->IsFocused());
    Type("hello");
    EXPECT_EQ(field->GetText(), "hello");
    EXPECT_EQ(field->TextComponent()->GetText(), "hello");
    EXPECT_FALSE(field->Placeholder()->Enabled());
    EXPECT_EQ(field->CaretPosition(), 5);
    // Each row holds the text and caret expected after its key and goes on from the row above.
    // From "hello" with the caret at 5, two Lefts give 3, Backspace removes the l before it
    // ("helo", 2) and Delete the l after it ("heo", 2). The later rows press keys at the ends of
    // the text, where nothing may change.
    struct {
        KeyCode key;
        const char* text;
        int caret;
    } steps[] = {
        {KeyCode::LeftArrow, "hello", 4}, {KeyCode::LeftArrow, "hello", 3}, {KeyCode::Backspace, "helo", 2},
        {KeyCode::Delete, "heo", 2},      {KeyCode::Home, "heo", 0},        {KeyCode::Backspace, "heo", 0},
        {KeyCode::End, "heo", 3},         {KeyCode::Delete, "heo", 3},      {KeyCode::RightArrow, "heo", 3},
    };
    for (auto& s : steps) {
        Tap(s.key);
        EXPECT_EQ(field->GetText(), s.text) << int(s.key);
        EXPECT_EQ(field->CaretPosition(), s.caret) << int(s.key);
    }
    Type("中文");
    EXPECT_EQ(field->GetText(), "heo中文");
    // Positions count characters, not UTF-8 bytes: 3 letters and 2 Chinese characters give 5,
    // though the string is 9 bytes long.
    EXPECT_EQ(field->CaretPosition(), 5);
    Tap(KeyCode::Backspace);
    EXPECT_EQ(field->GetText(), "heo中");
    // Ten changes: five typed letters, two deletions, two Chinese characters and one more
    // Backspace. Caret moves and deletions that found nothing to delete add no entry.
    EXPECT_EQ(changes, (std::vector<std::string>{"h", "he", "hel", "hell", "hello", "helo", "heo", "heo中",
                                                 "heo中文", "heo中"}));
    // Return ends editing on a single line and gives up the focus.
    Tap(KeyCode::Return);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"heo中"}));
    EXPECT_EQ(system->SelectedNode(), nullptr);
}

TEST_F(InputFieldTest, SelectionAndClipboard) {
    field->SetText("alpha beta");
    Click();
    Tap(KeyCode::A, KeyCode::LeftControl);
    Tap(KeyCode::C, KeyCode::LeftControl);
    EXPECT_EQ(Engine::Clipboard::GetText(), "alpha beta");
    Tap(KeyCode::End);
    // End drops the Ctrl+A selection and puts the caret at 10. The shifted Lefts then leave the
    // anchor there and move the caret to 6, which selects "beta".
    for (int i = 0; i < 4; ++i)
        Tap(KeyCode::LeftArrow, KeyCode::LeftShift);
    EXPECT_EQ(field->SelectionAnchorPosition(), 10);
    EXPECT_EQ(field->CaretPosition(), 6);
    Tap(KeyCode::X, KeyCode::LeftControl);
    EXPECT_EQ(field->GetText(), "alpha ");
    EXPECT_EQ(Engine::Clipboard::GetText(), "beta");
    Tap(KeyCode::Home);
    Tap(KeyCode::V, KeyCode::LeftControl);
    EXPECT_EQ(field->GetText(), "betaalpha ");
    Type("!");  // typing replaces a selection
    Tap(KeyCode::A, KeyCode::LeftControl);
    Type("x");
    EXPECT_EQ(field->GetText(), "x");
    // The text was set before the click, so "alpha beta" is what the edit began with; the cut, the
    // paste and the typing are all undone at once.
    Tap(KeyCode::Escape);  // back to the text from before editing
    EXPECT_EQ(field->GetText(), "alpha beta");
    EXPECT_FALSE(field->IsFocused());
}

// Malformed UTF-8 set or pasted into the field becomes U+FFFD: an overlong NUL never becomes a NUL.
TEST_F(InputFieldTest, MalformedTextBecomesReplacementCharacters) {
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one. Each of the two bad bytes gives its own U+FFFD.
    field->SetText(
        "a\xC0\x80"
        "b");
    EXPECT_EQ(field->GetText(),
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b");
    field->SetText("");
    // These three bytes would encode the surrogate U+D800, which UTF-8 forbids, so they become
    // three replacement characters. The field is emptied first to leave only the pasted text.
    Engine::Clipboard::SetText("\xED\xA0\x80x");
    Click();
    Tap(KeyCode::V, KeyCode::LeftControl);
    EXPECT_EQ(field->GetText(), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx");
    EXPECT_EQ(field->GetText().find('\0'), std::string::npos);
}

TEST_F(InputFieldTest, ValidationHookLimitAndMultiLine) {
    std::vector<std::pair<std::string, int>> seen;
    // The hook gets the text before the insertion, the index and the character. Returning 0 drops
    // the character; anything else is inserted in its place, as with 'a' (97) becoming 'A' (65).
    field->onValidateInput = [&](const std::string& before, int index, char32_t c) -> char32_t {
        seen.emplace_back(before, index);
        if (c >= U'0' && c <= U'9') return 0;       // no digits
        if (c >= U'a' && c <= U'z') return c - 32;  // upper case
        return c;
    };
    field->CharacterLimit(5);
    Click();
    Type("ab1c\nde");  // the newline is dropped on a single line
    // The rejected digit and the dropped newline do not use up the limit of 5, so d and e still
    // fit.
    EXPECT_EQ(field->GetText(), "ABCDE");
    EXPECT_EQ(seen.front(), (std::pair<std::string, int>{"", 0}));
    // The third call is for the digit: A and B are already in, in upper case, and the index is 2.
    EXPECT_EQ(seen[2], (std::pair<std::string, int>{"AB", 2}));

    field->onValidateInput = nullptr;
    // A limit of 0 means no limit, or the newline and the x could not join the five letters
    // already there.
    field->CharacterLimit(0);
    field->SetLineType(Gui::InputField::LineType::MultiLineNewline);
    Tap(KeyCode::Return);
    Type("x");
    Tap(KeyCode::Home);
    EXPECT_EQ(field->GetText(), "ABCDE\nx");
    // Home goes to the start of the caret's own line: five letters and the newline put it at 6,
    // not 0.
    EXPECT_EQ(field->CaretPosition(), 6);
    EXPECT_TRUE(field->IsFocused());
    // The caret is drawn on the second line.
    float x, top, h;
    field->TextComponent()->CaretAt(6, x, top, h);
    // Heights run up from the bottom of the screen and the field's top is at 100, so a caret on
    // the second line has its top about one caret height lower. The 1 is slack.
    EXPECT_LT(top, 100 - h + 1);
    // Clicking elsewhere takes the focus away.
    backend->MouseDown({100, 10});
    backend->MouseUp({100, 10});
    Frames(1);
    EXPECT_FALSE(field->IsFocused());
    // Return only added a newline in this line type, so the edit ends with the click outside.
    EXPECT_EQ(ended.back(), "ABCDE\nx");
}

// A field narrower than its text over a black screen, so that pixels show where the text is drawn.
class NarrowFieldTest : public InputFieldTest {
  protected:
    // The base setup comes first because its event system serves this canvas too. Its grey field
    // is then switched off, and the narrow one gets no Image, so the field has no lit background
    // to upset the pixel counts.
    void SetUp() override {
        InputFieldTest::SetUp();
        field->GetNode()->SetActive(false);
        auto* canvas = MakeCanvas({}, 1);
        canvas->GetNode()->AddComponent<Gui::GraphicRaycaster>();
        auto* rt = MakeRect(canvas->GetNode(), {0, 0}, {0, 0}, {0, 0}, {kLeft, 10}, {kWidth, 30}, "Narrow");
        narrow = rt->GetNode()->AddComponent<Gui::InputField>();
        auto* text = MakeRect(rt->GetNode(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, "Text")
                         ->GetNode()
                         ->AddComponent<Gui::Text>();
        text->Color(Engine::Color::White());
        narrow->TextComponent(text);
        narrow->CaretBlinkRate(0);  // always drawn
        backend->MouseDown({kLeft + 50, 25});
        backend->MouseUp({kLeft + 50, 25});
        Frames(1);
    }
    Gui::Text* Label() const { return narrow->TextComponent(); }
    // The caret is drawn inside the field.
    void ExpectCaretInside(const std::string& after) {
        // The canvas is at 1:1, so caret units are screen pixels and can be compared with the
        // field's sides, 40 and 140.
        Rect caret = narrow->CaretRect();
        EXPECT_GE(caret.x, kLeft) << after;
        EXPECT_LE(caret.XMax(), kLeft + kWidth) << after;
    }

    static constexpr float kLeft = 40, kWidth = 100;
    Gui::InputField* narrow = nullptr;
};

TEST_F(NarrowFieldTest, ASingleLineScrollsToKeepTheCaretInView) {
    ASSERT_TRUE(narrow->IsFocused());
    const std::string typed = "Another long line typed into the single-line input field to see if it scrolls";
    Type(typed);
    ASSERT_EQ(narrow->GetText(), typed);
    EXPECT_EQ(Label()->CurrentLayout().lines.size(), 1u) << "a single line does not wrap";
    EXPECT_GT(Label()->HorizontalScroll(), 0);
    ExpectCaretInside("typing");
    // The text is cut at the field's sides, and the caret after the last character is drawn.
    Draw();
    EXPECT_EQ(CountLit(0, 0, int(kLeft), height), 0) << "nothing left of the field";
    EXPECT_EQ(CountLit(int(kLeft + kWidth), 0, width, height), 0) << "nothing right of the field";
    EXPECT_GT(CountLit(int(kLeft), 10, int(kLeft + kWidth), 40), 0);
    Rect caret = narrow->CaretRect();
    EXPECT_EQ(PixelAt(int(caret.x), int(caret.y + caret.height / 2)), Engine::Color32(255, 255, 255, 255));

    // The actions run in this order on one field. Only a scroll of 0 is checked exactly; other
    // offsets depend on the font's widths.
    struct Step {
        const char* what;
        std::function<void()> act;
        float scroll;  // -1: any, as long as the caret is inside
    } steps[] = {
        {"Home", [&] { Tap(KeyCode::Home); }, 0},
        {"Right", [&] { Tap(KeyCode::RightArrow); }, 0},
        {"End", [&] { Tap(KeyCode::End); }, -1},
        {"Left x 20",
         [&] {
             for (int i = 0; i < 20; ++i)
                 Tap(KeyCode::LeftArrow);
         },
         -1},
        {"typing in the middle", [&] { Type(" and more"); }, -1},
        {"Backspace x 30",
         [&] {
             for (int i = 0; i < 30; ++i)
                 Tap(KeyCode::Backspace);
         },
         -1},
        {"Delete at the start",
         [&] {
             Tap(KeyCode::Home);
             Tap(KeyCode::Delete);
         },
         0},
        {"a click near the right edge",
         [&] {
             // x is 137, just inside the right side at 140. The text is at scroll 0 after the step
             // before, and the click must not move it.
             backend->MouseDown({kLeft + kWidth - 3, 25});
             backend->MouseUp({kLeft + kWidth - 3, 25});
             Frames(1);
         },
         0},
    };
    for (const Step& step : steps) {
        step.act();
        ExpectCaretInside(step.what);
        if (step.scroll >= 0) {
            EXPECT_EQ(Label()->HorizontalScroll(), step.scroll) << step.what;
        }
    }
    EXPECT_GT(narrow->CaretPosition(), 5) << "the click put the caret near the right edge";
    Tap(KeyCode::End);
    // A caret inside the field is not proof enough here: the old offset would still show it after
    // the Backspace, but with a gap behind it. The scroll has to shrink with the text.
    const float atEnd = Label()->HorizontalScroll();
    EXPECT_GT(atEnd, 0);
    Tap(KeyCode::Backspace);
    EXPECT_LT(Label()->HorizontalScroll(), atEnd) << "no empty room after the end";
    Tap(KeyCode::A, KeyCode::LeftControl);
    Tap(KeyCode::Backspace);
    EXPECT_EQ(Label()->HorizontalScroll(), 0);
    ExpectCaretInside("everything deleted");
}

TEST_F(NarrowFieldTest, MoreLinesWrapInsteadOfScrolling) {
    narrow->SetLineType(Gui::InputField::LineType::MultiLineNewline);
    Type("a few words that wrap");
    EXPECT_GT(Label()->CurrentLayout().lines.size(), 1u);
    EXPECT_EQ(Label()->HorizontalScroll(), 0);
    ExpectCaretInside("wrapped");
}

TEST_F(NarrowFieldTest, CompositionIsShownAtTheCaretUntilTyped) {
    Type("ab");
    Tap(KeyCode::LeftArrow);
    backend->Compose("xyz");
    Frames(1);
    EXPECT_EQ(narrow->GetText(), "ab") << "composing is not typing";
    EXPECT_EQ(Label()->GetText(), "axyzb");
    // While composing, label and field positions differ: the caret is at 1 in "ab", but at 1 + 3 =
    // 4 in the shown "axyzb". CaretAt below takes the label's position.
    EXPECT_EQ(narrow->ShownCaret(), 4);
    float x, top, h;
    Label()->CaretAt(4, x, top, h);
    EXPECT_EQ(narrow->CaretRect().x, x) << "the caret after the composed text";
    Draw();
    // Looks at a strip one pixel high at the bottom of the line, from the field's left side to the
    // caret.
    EXPECT_GT(CountLit(int(kLeft), int(top - h), int(x), int(top - h) + 1), 0) << "underlined";

    // The composition is emptied before the final text arrives, so "xyz" leaves no trace and Q
    // goes in at position 1.
    backend->Compose("");
    backend->TypeText("Q");
    Frames(1);
    EXPECT_EQ(narrow->GetText(), "aQb");
    EXPECT_EQ(Label()->GetText(), "aQb");
    EXPECT_EQ(narrow->CaretPosition(), 2);
    backend->Compose("zz");
    Frames(1);
    // No frame runs after this call, so the label has to drop "zz" at once.
    narrow->DeactivateInputField();
    EXPECT_EQ(Label()->GetText(), "aQb") << "an unfinished composition goes with the focus";
}

}  // namespace
