// The controller's side that touches the view's widgets.
#include "console/controller/console_controller.hpp"
#include "console/controller/view_rows.hpp"
#include "console/ui/console_view.hpp"
#include "console/ui/console_widget_creator.hpp"
#include "console/ui/widget_provider.hpp"
#include "gui/drag_event_hook.hpp"

namespace Core::Log {

// Held apart from the controller because only the widget handlers and ViewSetCommandText need it;
// it exists exactly as long as CreateView and DestroyView allow.
struct ConsoleController::Binding {
    bool settingText = false;  // the command line is being set from here, not typed
};

// The header only forward-declares ConsoleView and Binding, so both deletes are compiled here,
// where the types are complete and their destructors are known.
void ConsoleController::ViewDeleter::operator()(ConsoleView* v) const {
    delete v;
}
void ConsoleController::ViewDeleter::operator()(Binding* b) const {
    delete b;
}

// Every widget is looked up and wired only when the view has it, so a layout without one loses
// just that function. The handlers capture `this`, and the binding is created before the input
// handler that dereferences it.
void ConsoleController::CreateView() {
    view.reset(new ConsoleView());
    binding.reset(new Binding());
    view->Initial();
    if (Gui::Button* resize = view->ResizeButton()) {
        auto* hook = resize->GetNode()->AddComponent<Gui::DragEventHook>();
        hook->onDrag.Add([this](Gui::PointerEventData& data) { OnDragResizeView(data.delta.y); });
    }
    if (Gui::Button* b = view->CloseButton()) b->onClick.Add([this] { OnClickCloseConsole(); });
    if (Gui::Button* b = view->DeviceButton()) b->onClick.Add([this] { OnToggleDeviceWindow(); });
    if (Gui::Button* b = view->UserButton()) b->onClick.Add([this] { OnToggleUserWindow(); });

    if (UI::UIScrollList* list = view->SuggestList()) {
        list->SetProvider(std::make_shared<WidgetProvider>());
        list->itemPath = "SuggestItem";
        list->SizeHandler([this](int index, Engine::Node* row) {
            Gui::Text* label = Rows::Label(row, "Text");
            // The list can ask about a row that the current suggestions no longer cover; such a
            // row measures as zero instead of reading past the vector.
            if (!label || index < 0 || static_cast<std::size_t>(index) >= suggestInfos.size())
                return Engine::Vector2{};
            float width = view->SuggestList()->List() ? view->SuggestList()->List()->ViewportSize().x : 0;
            // The label takes the viewport's width before its text is measured, while its own
            // height is left as it was.
            if (auto* rect = label->GetComponent<Gui::RectTransform>())
                rect->SizeDelta({width, rect->SizeDelta().y});
            label->SetText(GetRendererSuggestString(suggestInfos[index]));
            // The text is capped at the viewport's width and 20 is added both ways. In a viewport
            // 300 wide, a text preferring 120 gives a row 140 wide and one preferring 500 gives
            // 320.
            Engine::Vector2 size{std::min(label->PreferredWidth(), width) + 20,
                                 label->GetPreferredHeight(width) + 20};
            if (auto* rect = Gui::FindRectTransform(row)) rect->SizeDelta(size);
            return size;
        });
        list->RenderHandler([this](int index, Engine::Node* row) {
            if (index < 0 || static_cast<std::size_t>(index) >= suggestInfos.size()) return;
            // The click handler keeps the index, not the suggestion, so a late click picks
            // whatever holds that index by then; OnClickSetCommandText checks the range again.
            Rows::OnClick(row, nullptr, [this, index] { OnClickSetCommandText(index); });
            if (Gui::Text* label = Rows::Label(row, "Text"))
                label->SetText(GetRendererSuggestString(suggestInfos[index]));
        });
        // Starts hidden to agree with suggestShown, which is false at first; ViewUpdateSuggestList
        // switches it from then on.
        list->GetNode()->SetActive(false);
    }
    if (Gui::InputField* input = view->CommandInput()) {
        input->onValidateInput =
            Gui::InputField::OnValidateInput([this](const std::string& text, int index, char32_t added) {
                return OnValidateCommand(text, index, added);
            });
        input->onValueChanged.Add([this](const std::string& text) {
            // Text written by ViewSetCommandText came from commandText, so it is not copied back.
            // The suggestions follow the new text in both cases.
            if (!binding->settingText) commandText = text;
            OnInputSuggestCommand(text);
        });
        input->onEndEdit.Add([this](const std::string& text) { OnEndCommand(text); });
    }
}

void ConsoleController::DestroyView() {
    // The binding goes last, because the input's change handler dereferences it and must not
    // outlive it.
    if (view) view->Dispose();
    view.reset();
    binding.reset();
}

void ConsoleController::ViewLayout() {
    if (view) view->Update();
}

void ConsoleController::ViewSetVisible() {
    if (!view) return;
    if (!visible) {
        // A focused command line gives up the keyboard before the panel is switched off, so a
        // closed console does not go on taking keys.
        if (Gui::InputField* input = view->CommandInput(); input && input->IsFocused())
            input->DeactivateInputField();
    }
    if (Gui::CanvasGroup* group = view->Canvas()) group->BlocksRaycasts(visible);
    if (Engine::Node* panel = view->InfoPanel()) panel->SetActive(visible);
}

void ConsoleController::ViewSetFocus() {
    if (!view) return;
    // Only the device and custom pages have a button here; with the log page in focus both are
    // dark.
    auto colour = [](Gui::Button* button, bool on) {
        if (!button) return;
        Engine::Color c = on ? ConsoleWidgetCreator::ToggleColor : ConsoleWidgetCreator::DarkColor;
        if (Gui::Graphic* target = button->TargetGraphic()) {
            target->Color(c);
        } else {
            ConsoleView::SetColor(button->GetNode(), c);
        }
    };
    colour(view->DeviceButton(), focusWindow == WindowType::Device);
    colour(view->UserButton(), focusWindow == WindowType::Custom);
}

void ConsoleController::ViewSetCommandText() {
    if (!view || !view->CommandInput()) return;
    Gui::InputField* input = view->CommandInput();
    // An equal text is not written again, which spares a needless change. The caret still moves to
    // the end of a text that is not empty, even when nothing was written.
    if (input->GetText() != commandText) {
        binding->settingText = true;
        input->SetText(commandText);
        binding->settingText = false;
    }
    if (!commandText.empty()) input->MoveTextEnd(false);
}

void ConsoleController::ViewUpdateSuggestList() {
    if (!view || !view->SuggestList()) return;
    UI::UIScrollList* list = view->SuggestList();
    if (list->GetNode()->ActiveSelf() != suggestShown) list->GetNode()->SetActive(suggestShown);
    // The count is passed on even while the list is hidden or unchanged in length, since the
    // suggestions behind the same count may differ.
    list->NumItems(static_cast<int>(suggestInfos.size()));
}

void ConsoleController::ViewSetFPS() {
    if (view && view->FPSText()) view->FPSText()->SetText(fpsText);
}

void ConsoleController::FocusCommandInput() {
    if (view && view->CommandInput()) view->CommandInput()->ActivateInputField();
}

bool ConsoleController::CommandInputFocused() const {
    return view && view->CommandInput() && view->CommandInput()->IsFocused();
}

void ConsoleController::OnDragResizeView(float dy) {
    // Screen pixels, up positive; dragging down grows the panel. The view keeps it within its bounds.
    if (view && dy != 0) view->ResizePanel(-dy);
}

void ConsoleController::OnClickSetCommandText(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= suggestInfos.size()) return;
    // Copied, not referenced: setting the text runs the suggestion handler, which can replace
    // suggestInfos while the command is still in use.
    std::string command = suggestInfos[index].command;
    FocusCommandInput();
    SetCommandText(command);
}

}  // namespace Core::Log
