#pragma once

#include <algorithm>
#include <vector>

#include "base/delegate.hpp"

namespace Engine {

// A multicast delegate for the main thread: handlers run in the order added; a handler added twice
// runs twice and is removed one occurrence at a time (the last one first). Raising works on a
// snapshot, so handlers may add or remove handlers while it runs. A handler's exception leaves
// Invoke and the handlers after it do not run.
template <typename... A>
class Event {
  public:
    using Handler = Delegate<void(A...)>;

    void Add(Handler handler) {
        if (handler) handlers_.push_back(std::move(handler));
    }

    void Remove(const Handler& handler) {
        auto it = std::find(handlers_.rbegin(), handlers_.rend(), handler);
        if (it != handlers_.rend()) handlers_.erase(std::next(it).base());
    }

    void Clear() { handlers_.clear(); }
    bool Empty() const noexcept { return handlers_.empty(); }
    std::size_t Count() const noexcept { return handlers_.size(); }
    explicit operator bool() const noexcept { return !handlers_.empty(); }

    template <typename... Args>
    void Invoke(Args&&... args) const {
        if (handlers_.empty()) return;
        if (handlers_.size() == 1) {
            Handler only = handlers_.front();
            only(args...);
            return;
        }
        const std::vector<Handler> snapshot = handlers_;
        for (const Handler& h : snapshot)
            h(args...);
    }

  private:
    std::vector<Handler> handlers_;
};

}  // namespace Engine
