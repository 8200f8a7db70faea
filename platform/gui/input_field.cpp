/*
 * Runs an editable text field: typed characters, key presses and clipboard text become edits of a
 * code point array, and Commit turns that array into the UTF-8 string, the label text and the
 * change event. Positions index the array, with the selection lying between anchor_ and caret_, so
 * code that edits sets both before it calls Commit. Text an input method is still composing is
 * kept apart and merged into the label for display alone. Focus and event system selection go
 * together: selecting the node activates the field, and ending the edit deselects it. InputCaret
 * sits on the label's node and draws from this state.
 */
#include "gui/input_field.hpp"

#include <algorithm>
#include <cmath>

#include "base/utf8.hpp"
#include "engine/node.hpp"
#include "engine/time.hpp"
#include "gui/event_system.hpp"
#include "window/clipboard.hpp"
#include "window/input.hpp"

namespace Gui {

namespace {

// Keeps just the character of each parsed entry, so one element is one code point and an index
// into the result can serve as a caret position.
std::u32string Decode(std::string_view text) {
    std::u32string out;
    for (const StyledChar& c : ParseRichText(text, false))
        out += c.c;
    return out;
}

std::string Encode(std::u32string_view chars) {
    return Engine::Utf8::Encode(chars);
}

// The caret and selection of the field that owns the label, drawn over the label's text.
class InputCaret : public Graphic {
  public:
    // The graphic opts out of raycasts so that it does not take pointer events meant for the field
    // beneath it.
    explicit InputCaret(InputField* field) : field_(field) { RaycastTarget(false); }

  protected:
    void OnDraw(const DrawContext& context, const LayoutFrame&, Engine::Color) override {
        InputField* field = field_.Get();
        Text* text = field ? field->TextComponent() : nullptr;
        if (!field || !text || !field->IsFocused()) return;
        Rect bounds = text->GetRectTransform()->WorldRect();
        // Clips to the label's rectangle, because a single line scrolls sideways and a range may
        // begin or end outside the visible part.
        auto fill = [&](const Rect& r, Engine::Color c) { context.FillRect(Intersect(r, bounds), c); };
        if (!field->Composition().empty()) {  // underlined
            float x0, top0, h0, x1, top1, h1;
            text->CaretAt(field->CaretPosition(), x0, top0, h0);
            text->CaretAt(field->ShownCaret(), x1, top1, h1);
            // Equal tops mean both ends are on one line. The underline is one unit high along the
            // line's bottom edge, and a composition that spans lines gets none.
            if (top0 == top1) fill(Rect(x0, top0 - h0, x1 - x0, 1), text->Color());
        }
        if (field->CaretPosition() != field->SelectionAnchorPosition()) {
            int from = std::min(field->CaretPosition(), field->SelectionAnchorPosition());
            int to = std::max(field->CaretPosition(), field->SelectionAnchorPosition());
            float x0, top0, h0, x1, top1, h1;
            text->CaretAt(from, x0, top0, h0);
            text->CaretAt(to, x1, top1, h1);
            // CaretAt gives the top edge of the line and y grows upwards, so a line covers top - h
            // to top.
            if (top0 == top1) {
                fill(Rect(x0, top0 - h0, x1 - x0, h0), field->SelectionColor());
            } else {  // first line to its end, whole lines between, last line from its start
                Rect r = text->GetRectTransform()->WorldRect();
                context.FillRect(Rect(x0, top0 - h0, r.XMax() - x0, h0), field->SelectionColor());
                // With 20-high lines, a first top of 100 and a last top of 60, the first line ends
                // at 80 and a band from 60 to 80 fills the gap. With a last top of 80 the lines
                // touch and no band is needed.
                if (top0 - h0 > top1) {
                    context.FillRect(Rect(r.x, top1, r.width, top0 - h0 - top1), field->SelectionColor());
                }
                context.FillRect(Rect(r.x, top1 - h1, x1 - r.x, h1), field->SelectionColor());
            }
        }
        if (field->CaretVisible()) context.FillRect(field->CaretRect(), text->Color());
    }

  private:
    Engine::Handle<InputField> field_;
};

}  // namespace

void InputField::SetText(std::string text) {
    Commit(Decode(text), true);
}

void InputField::SetTextWithoutNotify(std::string text) {
    Commit(Decode(text), false);
}

// Text changes all end here. Newlines go before the cut, so they don't use up the limit: on a
// single line with limit 3, "a\nbcd" becomes "abcd" and then "abc". The fields and label are
// updated before the event, so listeners already see the new text.
void InputField::Commit(std::u32string chars, bool notify) {
    if (!MultiLine()) std::erase_if(chars, [](char32_t c) { return c == U'\n' || c == U'\r'; });
    if (characterLimit_ > 0 && int(chars.size()) > characterLimit_)
        chars.resize(std::size_t(characterLimit_));
    std::string text = Encode(chars);
    bool changed = text != text_;
    chars_ = std::move(chars);
    text_ = std::move(text);
    // Clamped against the new length, which is why callers may set a caret that would lie past the
    // end of the old text.
    caret_ = std::clamp(caret_, 0, int(chars_.size()));
    anchor_ = std::clamp(anchor_, 0, int(chars_.size()));
    UpdateLabel();
    if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::TextComponent(Text* text) {
    textComponent_ = text;
    // The label must show tags as plain characters, or its character indices would no longer match
    // those of chars_.
    if (text) text->SupportRichText(false);
    UpdateLabel();
}

// Needed after each change of caret, text or line type. A single line must overflow rather than
// wrap for the sideways scroll to work; with more lines -1 is passed in place of a caret index.
void InputField::FollowCaret() const {
    Text* text = textComponent_.Get();
    if (!text) return;
    text->HorizontalOverflow(MultiLine() ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow);
    text->KeepCaretVisible(MultiLine() ? -1 : ShownCaret());
}

int InputField::ShownCaret() const {
    return caret_ + (focused_ ? int(composing_.size()) : 0);
}

// Leaves text_ and chars_ alone and raises no event. Unchanged input returns early, since this
// runs on each OnUpdateSelected.
void InputField::Composition(std::string composing) {
    if (composing == composition_) return;
    composition_ = std::move(composing);
    composing_ = Decode(composition_);
    if (!MultiLine()) std::erase_if(composing_, [](char32_t c) { return c == U'\n' || c == U'\r'; });
    UpdateLabel();
}

void InputField::Placeholder(Graphic* placeholder) {
    placeholder_ = placeholder;
    UpdateLabel();
}

// Switching to a single line strips the newlines already in the text, without raising
// onValueChanged. FollowCaret then applies the wrap mode for the new type.
void InputField::SetLineType(LineType type) {
    lineType_ = type;
    if (!MultiLine()) Commit(chars_, false);
    FollowCaret();
}

// Zero or less means no limit. A lower limit cuts the present text at once, without an event.
void InputField::CharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    Commit(chars_, false);
}

// Collapses the selection, so to select a range call this first and SelectionAnchorPosition
// second; the other order loses the anchor.
void InputField::CaretPosition(int position) {
    caret_ = anchor_ = std::clamp(position, 0, int(chars_.size()));
    blinkStart_ = Engine::Time::UnscaledTime();
    FollowCaret();
}

void InputField::MoveTextEnd(bool shift) {
    caret_ = int(chars_.size());
    if (!shift) anchor_ = caret_;
    blinkStart_ = Engine::Time::UnscaledTime();
    FollowCaret();
}

void InputField::MoveTextStart(bool shift) {
    caret_ = 0;
    if (!shift) anchor_ = caret_;
    blinkStart_ = Engine::Time::UnscaledTime();
    FollowCaret();
}

void InputField::SelectionAnchorPosition(int position) {
    anchor_ = std::clamp(position, 0, int(chars_.size()));
}

void InputField::UpdateLabel() {
    const bool composing = focused_ && !composing_.empty();
    if (Text* text = textComponent_.Get()) {
        if (composing) {
            std::u32string shown = chars_;
            // With "abc", the caret at 1 and "xy" being composed, the label shows "axybc" while
            // text_ stays "abc"; ShownCaret is then 3.
            shown.insert(std::size_t(caret_), composing_);
            text->SetText(Encode(shown));
        } else {
            text->SetText(text_);
        }
    }
    if (Graphic* placeholder = placeholder_.Get()) placeholder->Enabled(text_.empty() && !composing);
    FollowCaret();
}

// Reuses a caret graphic already on the label's node, so repeated activation does not pile them
// up.
void InputField::EnsureCaretGraphic() {
    Text* text = textComponent_.Get();
    if (!text || text->GetNode()->GetComponent<InputCaret>()) return;
    text->GetNode()->AddComponent<InputCaret>(this);
}

void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    if (auto* es = EventSystem::Current(); es && es->SelectedNode() != GetNode()) {
        es->SetSelectedNode(GetNode());  // OnSelect comes back here
    }
    // When the selection above has already activated the field through OnSelect, the work is done;
    // going on would repeat it.
    if (focused_) return;
    focused_ = true;
    Engine::Input::TakeKeyboard(this);
    // Escape puts this text back, so it is taken before any key of this edit is handled.
    original_ = text_;
    caret_ = anchor_ = int(chars_.size());
    blinkStart_ = Engine::Time::UnscaledTime();
    EnsureCaretGraphic();
    UpdateLabel();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event and the deselection: OnDeselect calls this method again, and the
    // nested call must return at once or onEndEdit would be raised twice.
    focused_ = false;
    Engine::Input::ReleaseKeyboard(this);
    anchor_ = caret_;
    composition_.clear();
    composing_.clear();
    UpdateLabel();
    onEndEdit.Invoke(text_);
    if (auto* es = EventSystem::Current(); es && es->SelectedNode() == GetNode()) {
        es->SetSelectedNode(nullptr);
    }
}

void InputField::OnDisable() {
    // A field that is hidden while it has the focus gives the keyboard back to the game.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
    Selectable::OnDeselect();
}

void InputField::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!focused_) return;
    // Put the caret at the character boundary nearest to the pointer.
    Text* text = textComponent_.Get();
    if (!text) return;
    int best = int(chars_.size());
    float bestDistance = 1e30f;
    // Runs to size() inclusive, because n characters have n + 1 boundaries.
    for (int i = 0; i <= int(chars_.size()); ++i) {
        float x, top, h;
        text->CaretAt(i, x, top, h);
        float dy = data.position.y > top       ? data.position.y - top
                   : data.position.y < top - h ? top - h - data.position.y
                                               : 0;
        // The vertical miss weighs 1000 times as much, so the pointer's own line wins: a boundary
        // 30 away on that line scores 30, one straight below but 2 outside its line scores 2000.
        float d = std::abs(data.position.x - x) + dy * 1000;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    CaretPosition(std::min(best, int(chars_.size())));
}

void InputField::OnPointerClick(PointerEventData&) {
    // On a field being edited this returns early, so the caret set by the press stays where it is.
    ActivateInputField();
}

void InputField::Update() {
    Selectable::Update();
    // Catches a field that becomes non-interactable in the middle of an edit.
    if (focused_ && !IsInteractable()) DeactivateInputField();
}

void InputField::OnUpdateSelected() {
    if (!focused_) return;
    // Finished text goes in before the composition is refreshed, so the composition is shown after
    // it.
    Append(Engine::Input::InputString());
    Composition(Engine::Input::CompositionString());
    for (const Engine::KeyPress& press : Engine::Input::KeyPresses()) {
        // Return or Escape may have ended the edit, and later presses of the same batch must not
        // change the text.
        if (!focused_) break;
        ProcessKey(press.key, press.modifiers);
    }
}

std::string InputField::Selected() const {
    int from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
    return Encode(std::u32string_view(chars_).substr(std::size_t(from), std::size_t(to - from)));
}

// Also serves Backspace and Delete, which first stretch the selection over one character. The
// caret is set before Commit because the label follows it there.
void InputField::DeleteSelection() {
    int from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
    std::u32string chars = chars_;
    chars.erase(std::size_t(from), std::size_t(to - from));
    caret_ = anchor_ = from;
    Commit(std::move(chars), true);
}

void InputField::Insert(char32_t c) {
    if (readOnly_) return;
    if (c == U'\r') c = U'\n';
    // Typed and pasted newlines are dropped unless the type is MultiLineNewline, so
    // MultiLineSubmit takes none here either.
    if (c == U'\n' && lineType_ != LineType::MultiLineNewline) return;
    if (c < 0x20 && c != U'\n' && c != U'\t') return;
    int at = std::min(caret_, anchor_);
    if (onValidateInput) {
        std::string before = text_;
        // The validator sees the text with the selection still in it and may replace the
        // character; 0 rejects it.
        c = onValidateInput(before, at, c);
        if (c == 0) return;
    }
    int selected = std::abs(caret_ - anchor_);
    // Selected characters are about to be replaced and don't count: with limit 5, five characters
    // and two selected, 3 is below 5 and the insert goes ahead.
    if (characterLimit_ > 0 && int(chars_.size()) - selected >= characterLimit_) return;
    std::u32string chars = chars_;
    chars.erase(std::size_t(at), std::size_t(selected));
    chars.insert(chars.begin() + at, c);
    caret_ = anchor_ = at + 1;
    blinkStart_ = Engine::Time::UnscaledTime();
    Commit(std::move(chars), true);
}

void InputField::Append(std::string_view typed) {
    if (!focused_ || typed.empty()) return;
    // Characters are inserted singly, so the validator and onValueChanged run for each one, not
    // once for the whole string.
    for (char32_t c : Decode(typed))
        Insert(c);
}

void InputField::ProcessKey(Engine::KeyCode key, int modifiers) {
    using Engine::KeyCode;
    bool shift = modifiers & Engine::ModShift;
    bool ctrl = modifiers & (Engine::ModControl | Engine::ModCommand);
    int size = int(chars_.size());
    // Moves the caret within the text; without Shift the anchor comes along, which drops the
    // selection. Restarting the blink shows the caret straight after a move.
    auto move = [&](int to) {
        caret_ = std::clamp(to, 0, size);
        if (!shift) anchor_ = caret_;
        blinkStart_ = Engine::Time::UnscaledTime();
        FollowCaret();
    };
    switch (key) {
        case KeyCode::Backspace:
            if (readOnly_) return;
            if (HasSelection()) {
                DeleteSelection();
            } else if (caret_ > 0) {
                // Selects the character before the caret: from 3 the anchor becomes 2, [2, 3) is
                // erased and the caret ends at 2.
                anchor_ = caret_ - 1;
                DeleteSelection();
            }
            return;
        case KeyCode::Delete:
            if (readOnly_) return;
            if (HasSelection()) {
                DeleteSelection();
            } else if (caret_ < size) {
                anchor_ = caret_ + 1;
                DeleteSelection();
            }
            return;
        case KeyCode::LeftArrow:
            // Without Shift an arrow collapses the selection to its edge on that side instead of
            // stepping one further.
            if (HasSelection() && !shift) return move(std::min(caret_, anchor_));
            return move(caret_ - 1);
        case KeyCode::RightArrow:
            if (HasSelection() && !shift) return move(std::max(caret_, anchor_));
            return move(caret_ + 1);
        case KeyCode::Home: {
            int start = caret_;
            if (MultiLine()) {
                // Stops just after the previous newline: in "ab\ncd" from 5 it gives 3. Lines here
                // are split by newlines, not by wrapping.
                while (start > 0 && chars_[std::size_t(start - 1)] != U'\n')
                    --start;
            } else {
                start = 0;
            }
            return move(ctrl ? 0 : start);
        }
        case KeyCode::End: {
            int end = caret_;
            if (MultiLine()) {
                while (end < size && chars_[std::size_t(end)] != U'\n')
                    ++end;
            } else {
                end = size;
            }
            return move(ctrl ? size : end);
        }
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
            // With Ctrl, or for the other line types, Return ends the edit.
            if (lineType_ == LineType::MultiLineNewline && !ctrl) return Insert(U'\n');
            return DeactivateInputField();
        case KeyCode::Escape:
            // Restored while still focused, so onValueChanged comes first if the text differs, and
            // onEndEdit then carries the restored text.
            SetText(original_);
            return DeactivateInputField();
        case KeyCode::A:
            if (ctrl) {
                anchor_ = 0;
                caret_ = size;
                FollowCaret();
            }
            return;
        case KeyCode::C:
            if (ctrl && HasSelection()) Engine::Clipboard::SetText(Selected());
            return;
        case KeyCode::X:
            if (ctrl && HasSelection() && !readOnly_) {
                Engine::Clipboard::SetText(Selected());
                DeleteSelection();
            }
            return;
        case KeyCode::V:
            if (ctrl && !readOnly_) {
                for (char32_t c : Decode(Engine::Clipboard::GetText()))
                    Insert(c);
            }
            return;
        default:
            return;
    }
}

bool InputField::CaretVisible() const {
    if (!focused_ || HasSelection()) return false;
    if (blinkRate_ <= 0) return true;
    float period = 1 / blinkRate_;
    // The caret shows for the first half of each period: a rate of 0.85 gives about 1.18 s, of
    // which 0.59 s is visible. A rate of 0 or less keeps it steady.
    float t = std::fmod(Engine::Time::UnscaledTime() - blinkStart_, period);
    return t < period / 2;
}

Rect InputField::CaretRect() const {
    Text* text = textComponent_.Get();
    if (!text) return {};
    float x, top, h;
    text->CaretAt(ShownCaret(), x, top, h);
    return {x, top - h, float(caretWidth_), h};
}

// Focus, caret, composition and the two events start fresh in the copy. The label and placeholder
// are kept as raw pointers to the source's objects until RemapAfterClone runs.
std::shared_ptr<Engine::Component> InputField::Clone() const {
    auto copy = std::make_shared<InputField>();
    CopySelectableTo(*copy);
    copy->text_ = text_;
    copy->chars_ = chars_;
    copy->rawText_ = textComponent_.Get();
    copy->rawPlaceholder_ = placeholder_.Get();
    copy->lineType_ = lineType_;
    copy->characterLimit_ = characterLimit_;
    copy->readOnly_ = readOnly_;
    copy->blinkRate_ = blinkRate_;
    copy->caretWidth_ = caretWidth_;
    copy->selectionColor_ = selectionColor_;
    copy->onValidateInput = onValidateInput;
    return copy;
}

void InputField::RemapAfterClone(const Engine::CloneMap& map) {
    Selectable::RemapAfterClone(map);
    // Swaps the source's label for what the clone map gives for it. The raw pointers are cleared
    // afterwards since they serve this step alone.
    if (rawText_) textComponent_ = dynamic_cast<Text*>(const_cast<Object*>(map.Map(rawText_)));
    if (rawPlaceholder_) placeholder_ = dynamic_cast<Graphic*>(const_cast<Object*>(map.Map(rawPlaceholder_)));
    rawText_ = rawPlaceholder_ = nullptr;
}

}  // namespace Gui
