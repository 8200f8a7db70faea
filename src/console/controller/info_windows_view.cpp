// The information windows' side that touches the view's device list, which both windows share.
#include "console/controller/info_windows.hpp"
#include "console/controller/view_rows.hpp"
#include "console/ui/console_view.hpp"
#include "console/ui/console_widget_creator.hpp"
#include "console/ui/widget_provider.hpp"

namespace Core::Log {

struct ItemInfoWindow::Binding {};

ItemInfoWindow::~ItemInfoWindow() = default;

// OnStart comes first, so the sections exist even when there is no view or no device list; only
// the list setup depends on those.
void ItemInfoWindow::Start(ConsoleView* view) {
    BaseWindow::Start(view);
    OnStart();
    started = true;
    if (View && View->DeviceList()) {
        UI::UIScrollList* list = View->DeviceList();
        list->SetProvider(std::make_shared<WidgetProvider>());
        list->stretchItem = true;
        list->itemPath = "InfoItem";
    }
}

void ItemInfoWindow::OnShow() {
    // Set before the view is tested, so a window without a view still counts as shown.
    shown = true;
    if (!View || !View->DeviceList()) return;
    UI::UIScrollList* list = View->DeviceList();
    list->GetNode()->SetActive(true);
    // The list is shared by both windows, so each show installs this window's own handlers before
    // it sets the row count and restores the scroll position.
    list->SizeHandler([this](int index, Engine::Node* row) { return OnDeviceItemSize(index, row); });
    list->RenderHandler([this](int index, Engine::Node* row) { OnDeviceItemRender(index, row); });
    list->NumItems(static_cast<int>(infos.size()));
    list->ScrollToRate(scrollRate);
}

void ItemInfoWindow::OnHide() {
    bool wasShown = shown;
    shown = false;
    if (!View || !View->DeviceList()) return;
    View->DeviceList()->GetNode()->SetActive(false);
    // Only a window that was really showing may store the position; otherwise it would take over
    // the other window's scroll rate.
    if (wasShown) scrollRate = View->DeviceList()->ScrollRate();
}

void ItemInfoWindow::RefreshRow(int index) {
    // While hidden, the list may hold the other window's rows, and the same index would mean a
    // different section.
    if (!shown || !View || !View->DeviceList()) return;
    View->DeviceList()->RefreshItemSize(index);
    View->DeviceList()->RefreshItemRender(index);
}

void ItemInfoWindow::RefreshCount() {
    if (!shown || !View || !View->DeviceList()) return;
    View->DeviceList()->NumItems(static_cast<int>(infos.size()));
}

// A collapsed row is as high as the toolbar. An expanded one adds its text's preferred height and
// 40: with a toolbar of 36 and text of 100 the row becomes 176.
Engine::Vector2 ItemInfoWindow::OnDeviceItemSize(int index, Engine::Node* row) {
    float height = View ? View->ToolbarHeight : 36;
    if (index >= 0 && static_cast<std::size_t>(index) < infos.size() && infos[index]->Expanded()) {
        if (Gui::Text* label = Rows::Label(row, "Text")) {
            // The text must be in the label before its height is measured for the given width.
            label->SetText(std::string(GetRenderString(infos[index]->Text())));
            float width =
                View && View->DeviceList()->List() ? View->DeviceList()->List()->ViewportSize().x - 10 : 0;
            height += label->GetPreferredHeight(width) + 40;
        }
    }
    return Rows::SetHeight(row, height);
}

void ItemInfoWindow::OnDeviceItemRender(int index, Engine::Node* row) {
    if (index < 0 || static_cast<std::size_t>(index) >= infos.size()) return;
    ConsoleItemInfo& info = *infos[index];
    // The handler captures the index, not the section, and OnClickExpandedItem checks the range
    // again when the click arrives.
    Rows::OnClick(row, "Button", [this, index] { OnClickExpandedItem(index); });
    if (Gui::Text* title = Rows::Label(row, "Button/Text")) title->SetText(info.Title());
    ConsoleView::SetColor(row->FindChild("Button"), info.Expanded() ? ConsoleWidgetCreator::ExpandedColor
                                                                    : ConsoleWidgetCreator::ShowyColor);
    if (info.Expanded()) {
        if (Gui::Text* label = Rows::Label(row, "Text"))
            label->SetText(std::string(GetRenderString(info.Text())));
        Rows::OnClick(row, "CopyButton", [this, index] { OnClickCopyItemText(index); });
    }
    // Set in both states, so a row that was expanded earlier hides its text and copy button again.
    Rows::Show(row, "Text", info.Expanded());
    Rows::Show(row, "CopyButton", info.Expanded());
}

}  // namespace Core::Log
