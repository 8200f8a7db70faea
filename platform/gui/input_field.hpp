#pragma once

#include <memory>
#include <string>

#include "base/delegate.hpp"
#include "base/event.hpp"
#include "engine/input_types.hpp"
#include "gui/selectable.hpp"
#include "gui/text.hpp"

namespace Gui {

// Editable text. It shows its text in `TextComponent` (rich text off) and `Placeholder` while empty.
// With the keyboard focus it takes typed text, Backspace, Delete, the arrows (Shift extends the
// selection), Home/End, Return (ends editing on a single line, inserts a newline with
// MultiLineNewline), Escape (restores the text from before editing), and Ctrl+A/C/X/V through the
// clipboard. Positions are character (code point) indices. A single line scrolls sideways to keep the
// caret in view; more lines wrap. What an input method is composing is shown at the caret, underlined.

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
  public:
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
    // (text before, index of the new character, the character) -> the character to insert, or 0 for
    // none.
    using OnValidateInput = Engine::Delegate<char32_t(const std::string&, int, char32_t)>;

    const std::string& GetText() const noexcept { return text_; }
    // Sets the text (cut to the character limit, newlines removed on a single line) and raises
    // onValueChanged when it differs.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    Text* TextComponent() const { return textComponent_.Get(); }
    void TextComponent(Text* text);
    Graphic* Placeholder() const { return placeholder_.Get(); }
    void Placeholder(Graphic* placeholder);
    LineType GetLineType() const noexcept { return lineType_; }
    void SetLineType(LineType type);
    bool MultiLine() const { return lineType_ != LineType::SingleLine; }
    int CharacterLimit() const noexcept { return characterLimit_; }
    void CharacterLimit(int limit);
    bool ReadOnly() const noexcept { return readOnly_; }
    void ReadOnly(bool readOnly) { readOnly_ = readOnly; }
    float CaretBlinkRate() const noexcept { return blinkRate_; }
    void CaretBlinkRate(float rate) { blinkRate_ = rate; }
    int CaretWidth() const noexcept { return caretWidth_; }
    void CaretWidth(int width) { caretWidth_ = width < 1 ? 1 : width; }
    Engine::Color SelectionColor() const noexcept { return selectionColor_; }
    void SelectionColor(Engine::Color c) { selectionColor_ = c; }

    int CaretPosition() const noexcept { return caret_; }
    void CaretPosition(int position);
    int SelectionAnchorPosition() const noexcept { return anchor_; }
    void SelectionAnchorPosition(int position);
    int SelectionFocusPosition() const noexcept { return caret_; }
    void SelectionFocusPosition(int position) { CaretPosition(position); }

    // Caret to the end or the start of the text; with `shift` the selection is extended instead.
    void MoveTextEnd(bool shift);
    void MoveTextStart(bool shift);

    bool IsFocused() const noexcept { return focused_; }
    // Gives the field the keyboard focus (and selects it); editing starts with the caret at the end.
    void ActivateInputField();
    // Ends editing: raises onEndEdit with the text and gives up the focus.
    void DeactivateInputField();

    OnValidateInput onValidateInput;
    Engine::Event<const std::string&> onValueChanged;
    Engine::Event<const std::string&> onEndEdit;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnUpdateSelected() override;

    // Feeds editing input directly (what OnUpdateSelected does with the frame's input).
    void ProcessKey(Engine::KeyCode key, int modifiers);
    void Append(std::string_view typed);

    // Caret and selection as drawn, in screen pixels (for the caret graphic and tests).
    bool CaretVisible() const;
    Rect CaretRect() const;
    // The input method's text being composed at the caret, shown but not part of the text yet.
    const std::string& Composition() const noexcept { return composition_; }
    void Composition(std::string composing);
    // Shown characters before the caret: the caret position plus what is composed.
    int ShownCaret() const;

    std::shared_ptr<Engine::Component> Clone() const override;
    void RemapAfterClone(const Engine::CloneMap& map) override;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    void Insert(char32_t c);
    void DeleteSelection();
    bool HasSelection() const { return anchor_ != caret_; }
    void Commit(std::u32string chars, bool notify);
    void UpdateLabel();
    // The label scrolls to the caret on a single line and wraps with more.
    void FollowCaret() const;
    void EnsureCaretGraphic();
    std::string Selected() const;

    std::string text_;
    std::u32string chars_;
    std::string original_;
    std::string composition_;
    std::u32string composing_;  // the text when editing began, for Escape
    Engine::Handle<Text> textComponent_;
    Engine::Handle<Graphic> placeholder_;
    const Object* rawText_ = nullptr;
    const Object* rawPlaceholder_ = nullptr;
    LineType lineType_ = LineType::SingleLine;
    int characterLimit_ = 0;
    bool readOnly_ = false;
    float blinkRate_ = 0.85f;
    int caretWidth_ = 1;
    Engine::Color selectionColor_{0.6588f, 0.8078f, 1.0f, 0.7529f};
    int caret_ = 0, anchor_ = 0;
    bool focused_ = false;
    float blinkStart_ = 0;
};

}  // namespace Gui
