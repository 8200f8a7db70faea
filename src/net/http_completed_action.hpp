#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "base/delegate.hpp"

namespace Core {

// The completion callback of an HTTP task: (res, data, url). One value may combine several callbacks;
// invoking it calls each in the order added. An empty value invokes nothing.
class HttpCompletedAction {
  public:
    using Callback = Engine::Delegate<void(bool res, const std::string& data, const std::string& url)>;

    HttpCompletedAction() = default;
    HttpCompletedAction(std::nullptr_t) {}
    HttpCompletedAction(Callback callback);
    template <typename F, typename = std::enable_if_t<
                              !std::is_same_v<std::decay_t<F>, HttpCompletedAction> &&
                              !std::is_same_v<std::decay_t<F>, Callback> &&
                              std::is_invocable_v<F&, bool, const std::string&, const std::string&>>>
    HttpCompletedAction(F&& callable) : HttpCompletedAction(Callback(std::forward<F>(callable))) {}

    // Appends every callback of `other`, in its order.
    HttpCompletedAction& operator+=(const HttpCompletedAction& other);
    // Removes the last occurrence of each callback of `other`; callbacks not present are ignored.
    HttpCompletedAction& operator-=(const HttpCompletedAction& other);

    // Calls every callback in order. A callback's exception leaves at once; later ones do not run.
    void operator()(bool res, const std::string& data, const std::string& url) const;

    explicit operator bool() const noexcept { return !callbacks_.empty(); }
    std::size_t Count() const noexcept { return callbacks_.size(); }
    friend bool operator==(const HttpCompletedAction& a, const HttpCompletedAction& b) = default;

  private:
    std::vector<Callback> callbacks_;
};

inline HttpCompletedAction operator+(HttpCompletedAction a, const HttpCompletedAction& b) {
    return a += b;
}
inline HttpCompletedAction operator-(HttpCompletedAction a, const HttpCompletedAction& b) {
    return a -= b;
}

}  // namespace Core
