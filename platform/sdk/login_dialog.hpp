#pragma once

#include <functional>
#include <string>

#include "engine/node.hpp"
#include "engine/object.hpp"

namespace Sdk {

// The game-box stand-in's login screen in a window: a nickname field with OK and Cancel. Main thread.
class LoginDialog {
  public:
    using Confirm = std::function<void(const std::string& nickname)>;
    using Cancel = std::function<void()>;

    // Shows the dialog unless one is showing (then false). It closes itself before calling back.
    static bool Show(const std::string& nickname, Confirm onOk, Cancel onCancel);
    static bool IsShowing();
    // The dialog's root node, or nullptr (tests press its buttons).
    static Engine::Node* Root();
};

}  // namespace Sdk
