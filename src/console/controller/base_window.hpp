#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Core::Log {

class ConsoleView;

// The pages that share the console panel's content area.
enum class WindowType : std::int32_t { Log = 0, Device = 1, Custom = 2 };

// A console page. The controller starts every window once with the view, then shows the focused one
// (OnShow), hides the others (OnHide) and updates the focused one each frame while the console is
// visible.
class BaseWindow {
  public:
    // The longest text put into one label.
    static constexpr int MAX_RENDER_TEXT_LENGTH = 16249;

    virtual ~BaseWindow() = default;

    // `view` may be none: the window then keeps its model only (tests, a console without a screen).
    virtual void Start(ConsoleView* view) { View = view; }
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnUpdate(float deltaTime) {}

    // The first 16249 characters of `text` (bytes; a cut never splits a UTF-8 sequence).
    static std::string_view GetRenderString(std::string_view text);

  protected:
    ConsoleView* View = nullptr;
};

}  // namespace Core::Log
