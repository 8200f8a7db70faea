// The controller's side that touches the view's widgets.
#include "console/controller/console_controller.hpp"

namespace Core::Log {

class ConsoleView {};

struct ConsoleController::Binding {};

void ConsoleController::ViewDeleter::operator()(ConsoleView* v) const {
    delete v;
}
void ConsoleController::ViewDeleter::operator()(Binding* b) const {
    delete b;
}

void ConsoleController::CreateView() {}
void ConsoleController::DestroyView() {
    view.reset();
}
void ConsoleController::ViewLayout() {}
void ConsoleController::ViewSetVisible() {}
void ConsoleController::ViewSetFocus() {}
void ConsoleController::ViewSetCommandText() {}
void ConsoleController::ViewUpdateSuggestList() {}
void ConsoleController::ViewSetFPS() {}
bool ConsoleController::CommandInputFocused() const {
    return false;
}
void ConsoleController::OnDragResizeView(float dy) {}

}  // namespace Core::Log
