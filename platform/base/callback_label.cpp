/*
 * Keeps a thread's open labels as a linked stack running through the label objects themselves, so
 * labels must close in the reverse order of opening, on the thread that opened them.
 */
#include "base/callback_label.hpp"

namespace Engine {

namespace {
thread_local const CallbackLabel* innermost = nullptr;
}  // namespace

CallbackLabel::CallbackLabel(std::string_view kind, std::string_view subject) noexcept
    : kind_(kind), subject_(subject), outer_(innermost) {
    innermost = this;
}

CallbackLabel::~CallbackLabel() {
    innermost = outer_;
}

std::string CallbackLabel::Current() {
    if (!innermost) return {};
    std::string text(innermost->kind_);
    if (!innermost->subject_.empty()) {
        if (!text.empty()) text += ' ';
        text += innermost->subject_;
    }
    return text;
}

}  // namespace Engine
