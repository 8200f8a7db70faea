#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Says what the host is calling back for while it is open on this thread: a kind ("HTTP GET",
// "button", "event") and its subject (the URL, the button's path, the event's name). Script callbacks
// run inside name it in their error lines and profiles. Labels nest; the innermost one counts. Both
// texts must outlive the label; opening one costs two stores.
class CallbackLabel {
  public:
    CallbackLabel(std::string_view kind, std::string_view subject) noexcept;
    ~CallbackLabel();
    CallbackLabel(const CallbackLabel&) = delete;
    CallbackLabel& operator=(const CallbackLabel&) = delete;

    // "kind subject" of the innermost label of this thread, or empty when none is open.
    static std::string Current();

  private:
    std::string_view kind_;
    std::string_view subject_;
    const CallbackLabel* outer_;
};

}  // namespace Engine
