// The log window's side that touches the view's widgets.
#include "console/controller/log_window.hpp"

namespace Core::Log {

struct LogWindow::Binding {
    bool shown = false;
    bool dirty = false;  // rows changed while the list was hidden
};

void LogWindow::Start(ConsoleView* view) {
    BaseWindow::Start(view);
    binding = std::make_shared<Binding>();
    BindView();
}

void LogWindow::BindView() {}

void LogWindow::OnShow() {
    if (!binding) return;
    binding->shown = true;
    if (binding->dirty) RefreshLogList(true, true);
}

void LogWindow::OnHide() {
    if (binding) binding->shown = false;
}

void LogWindow::OnUpdate(float) {
    DrainThreadLogs();
}

void LogWindow::RefreshLogList(bool wasFull, bool full) {
    if (!binding) return;
    if (!binding->shown) {
        binding->dirty = true;
        return;
    }
    binding->dirty = false;
}

void LogWindow::RefreshRow(int index) {}

void LogWindow::ScrollToLastLog() {}

void LogWindow::RefreshCountLabel(LogLevel level) {}

void LogWindow::OnClickExpandedItem(int index) {
    if (index < 0 || index >= viewLogs.Count()) return;
    if (index == focusExpandedIndex) {
        focusExpandedIndex = -1;
        RefreshRow(index);
        return;
    }
    int previous = focusExpandedIndex;
    focusExpandedIndex = index;
    RefreshRow(index);
    if (previous >= 0) RefreshRow(previous);
}

}  // namespace Core::Log
