// The log window's side that touches the view's widgets.
#include <array>

#include "console/controller/log_window.hpp"
#include "console/controller/view_rows.hpp"
#include "console/ui/console_view.hpp"
#include "console/ui/console_widget_creator.hpp"
#include "console/ui/widget_provider.hpp"
#include "gui/image.hpp"

namespace Core::Log {

namespace {
// Connects the window's log records to the toolbar buttons and the scroll list. Start creates the
// binding and attaches the handlers; after that, clicks call into the window and the list calls
// back for the size and content of a row. Those two callbacks read viewLogs and
// focusExpandedIndex, so both must be up to date before a refresh is requested. While the page is
// hidden, list changes only set a dirty flag, which the next OnShow turns into a single update.
const char* const kIconNames[LOG_LEVEL_COUNT] = {"IconDebug", "IconInfo",  "IconWarn",
                                                 "IconError", "IconFatal", "IconSystem"};

// Tints the button's target graphic, or the button's own node when it has none. A null button is
// skipped, so callers can pass a missing widget.
void ColorToggle(Gui::Button* button, bool on) {
    if (!button) return;
    Gui::Graphic* target = button->TargetGraphic();
    Engine::Color color = on ? ConsoleWidgetCreator::ToggleColor : ConsoleWidgetCreator::DarkColor;
    if (target) {
        target->Color(color);
    } else {
        ConsoleView::SetColor(button->GetNode(), color);
    }
}
}  // namespace

struct LogWindow::Binding {
    bool shown = false;
    bool dirty = false;  // rows changed while the list was hidden
    // Indexed by LogLevel from DEBUG to FATAL, in the same order as logToggleMap. An entry stays
    // null when the view has no such button.
    std::array<Gui::Button*, 5> levelButtons{};
};

void LogWindow::Start(ConsoleView* view) {
    BaseWindow::Start(view);
    // Must exist before BindView, which stores the buttons in it; RefreshCountLabel also returns
    // early without it.
    binding = std::make_shared<Binding>();
    BindView();
}

void LogWindow::BindView() {
    if (!View) return;
    binding->levelButtons = {View->DebugButton(), View->InfoButton(), View->WarnButton(), View->ErrorButton(),
                             View->FatalButton()};
    for (int k = 0; k < 5; ++k) {
        Gui::Button* button = binding->levelButtons[k];
        if (!button) continue;
        ColorToggle(button, logToggleMap[k]->IsOn());
        auto level = static_cast<LogLevel>(k);
        // The level is captured by value because the handler runs long after the loop has ended.
        // It also captures this, so the window must still exist when a click arrives.
        button->onClick.Add([this, level] { ToggleLevel(level); });
        RefreshCountLabel(level);
    }
    if (Gui::Button* button = View->CollapseButton()) {
        ColorToggle(button, collapse.IsOn());
        button->onClick.Add([this] { ToggleCollapse(); });
    }
    if (Gui::Button* button = View->ClearButton()) button->onClick.Add([this] { OnClickClearLogs(); });
    if (Gui::Button* button = View->SaveButton()) button->onClick.Add([this] { OnClickSaveLogs(); });
    if (Gui::InputField* search = View->SearchInput())
        search->onValueChanged.Add([this](const std::string& text) { OnInputSearchLog(text); });
    if (UI::UIScrollList* list = View->LogList()) {
        list->SetProvider(std::make_shared<WidgetProvider>());
        list->stretchItem = true;
        list->itemPath = "LogItem";
        list->SizeHandler([this](int index, Engine::Node* row) { return OnLogItemSize(index, row); });
        list->RenderHandler([this](int index, Engine::Node* row) { OnLogItemRender(index, row); });
    }
}

void LogWindow::OnShow() {
    if (!binding) return;
    // Set before the catch-up below, because ScrollToLastLog does nothing while shown is false.
    binding->shown = true;
    if (View && View->LogList()) {
        View->LogList()->GetNode()->SetActive(true);
        if (binding->dirty) {
            binding->dirty = false;
            View->LogList()->NumItems(viewLogs.Count());
            ScrollToLastLog();
        }
    }
}

void LogWindow::OnHide() {
    if (!binding) return;
    binding->shown = false;
    if (View && View->LogList()) View->LogList()->GetNode()->SetActive(false);
}

void LogWindow::OnUpdate(float) {
    DrainThreadLogs();
}

// The flag full takes precedence and sets the row count again. Otherwise wasFull says whether
// viewLogs had room: with room the list gains one row, without it the count is unchanged but every
// index now holds a different record.
void LogWindow::RefreshLogList(bool wasFull, bool full) {
    if (!binding || !View || !View->LogList()) return;
    if (!binding->shown) {
        binding->dirty = true;
        return;
    }
    UI::UIScrollList* list = View->LogList();
    if (full) {
        list->NumItems(viewLogs.Count());
    } else if (!wasFull) {
        list->Append();
    } else if (focusExpandedIndex < 0) {
        list->RefreshAllRender();
    } else {
        // An expanded row has its own height, so re-rendering alone is not enough here; the count
        // is set again instead.
        list->NumItems(viewLogs.Count());
    }
}

void LogWindow::RefreshRow(int index) {
    if (!binding || !binding->shown || !View || !View->LogList()) return;
    View->LogList()->RefreshItemSize(index);
    View->LogList()->RefreshItemRender(index);
}

void LogWindow::ScrollToLastLog() {
    if (!binding || !binding->shown || !View || !View->LogList() || viewLogs.Count() == 0) return;
    View->LogList()->ScrollToItem(viewLogs.Count() - 1, false);
}

void LogWindow::RefreshCountLabel(LogLevel level) {
    auto index = static_cast<int>(level);
    // System sits at index 5, past the last button, so its count has no label.
    if (!binding || index >= 5 || !binding->levelButtons[index]) return;
    ConsoleView::SetLevelCount(binding->levelButtons[index], std::to_string(logCountMap[index]));
}

void LogWindow::RecolourToggles() {
    if (!binding || !View) return;
    for (int k = 0; k < 5; ++k)
        ColorToggle(binding->levelButtons[k], logToggleMap[k]->IsOn());
    ColorToggle(View->CollapseButton(), collapse.IsOn());
}

float LogWindow::ListViewportWidth() const {
    if (!View || !View->LogList() || !View->LogList()->List()) return 0;
    return View->LogList()->List()->ViewportSize().x;
}

// A normal row is as tall as the toolbar. The expanded row adds its wrapped text height plus 20:
// with a toolbar of 36 and text of 100, it is 156. The wrap mode and text are set before
// measuring, since the preferred height depends on them.
Engine::Vector2 LogWindow::OnLogItemSize(int index, Engine::Node* row) {
    float height = View ? View->ToolbarHeight : 36;
    if (index == focusExpandedIndex && index >= 0 && index < viewLogs.Count()) {
        if (Gui::Text* label = Rows::Label(row, "Text")) {
            label->HorizontalOverflow(Gui::HorizontalWrapMode::Wrap);
            label->Overflow(Gui::TextOverflow::Wrap);
            label->SetText(
                GetRendererLogString(viewLogs[index], true, label->FontSize(), ListViewportWidth()));
            height += label->GetPreferredHeight(ListViewportWidth() - 36) + 20;
        }
    }
    return Rows::SetHeight(row, height);
}

void LogWindow::OnLogItemRender(int index, Engine::Node* row) {
    if (index < 0 || index >= viewLogs.Count()) return;
    const LogInfo& info = viewLogs[index];
    bool expanded = index == focusExpandedIndex;
    Rows::OnClick(row, nullptr, [this, index] { OnClickExpandedItem(index); });
    // Expansion wins over the striping; otherwise odd rows such as 3 get ShowyColor and even rows
    // such as 4 get DarkColor.
    ConsoleView::SetColor(row, expanded    ? ConsoleWidgetCreator::ExpandedColor
                               : index % 2 ? ConsoleWidgetCreator::ShowyColor
                                           : ConsoleWidgetCreator::DarkColor);
    if (Engine::Node* icon = row->FindChild("IconImage"))
        if (auto* image = icon->GetComponent<Gui::Image>())
            image->SetSprite(ConsoleWidgetCreator::LoadSprite(kIconNames[static_cast<int>(info.level)]));
    Rows::Show(row, "CopyButton", expanded);
    if (expanded) Rows::OnClick(row, "CopyButton", [this, index] { OnClickCopyItemLog(index); });
    if (Gui::Text* label = Rows::Label(row, "Text")) {
        label->HorizontalOverflow(expanded ? Gui::HorizontalWrapMode::Wrap
                                           : Gui::HorizontalWrapMode::Overflow);
        // A collapsed row is one line; what does not fit ends in "…".
        label->Overflow(expanded ? Gui::TextOverflow::Wrap : Gui::TextOverflow::Ellipsis);
        label->SetText(GetRendererLogString(info, expanded, label->FontSize(), ListViewportWidth()));
    }
    // Set on every render in both directions, so a row drawn earlier with a badge loses it once
    // collapse is off.
    Rows::Show(row, "CountImage", collapse.IsOn());
    if (collapse.IsOn()) {
        if (Engine::Node* badge = row->FindChild("CountImage"))
            if (auto* label = badge->GetComponentInChildren<Gui::Text>())
                label->SetText(std::to_string(CollapseCount(info)));
    }
}

void LogWindow::OnClickExpandedItem(int index) {
    if (index < 0 || index >= viewLogs.Count()) return;
    if (index == focusExpandedIndex) {
        focusExpandedIndex = -1;
        RefreshRow(index);
        return;
    }
    int previous = focusExpandedIndex;
    // Changed before either refresh, because the size and render callbacks compare against it.
    // With row 2 open, a click on row 5 stores 5, then refreshes 5 as expanded and 2 as normal; a
    // second click on 5 stores -1 and closes it.
    focusExpandedIndex = index;
    RefreshRow(index);
    if (previous >= 0) RefreshRow(previous);
}

}  // namespace Core::Log
