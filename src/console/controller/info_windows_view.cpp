// The information windows' side that touches the view's device list.
#include "console/controller/info_windows.hpp"

namespace Core::Log {

struct ItemInfoWindow::Binding {};

ItemInfoWindow::~ItemInfoWindow() = default;

void ItemInfoWindow::Start(ConsoleView* view) {
    BaseWindow::Start(view);
    OnStart();
    started = true;
}

void ItemInfoWindow::OnShow() {
    shown = true;
}

void ItemInfoWindow::OnHide() {
    shown = false;
}

void ItemInfoWindow::RefreshRow(int index) {}

void ItemInfoWindow::RefreshCount() {}

}  // namespace Core::Log
