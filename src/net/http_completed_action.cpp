#include "net/http_completed_action.hpp"

#include <algorithm>

namespace Core {

HttpCompletedAction::HttpCompletedAction(Callback callback) {
    if (callback) callbacks_.push_back(std::move(callback));
}

HttpCompletedAction& HttpCompletedAction::operator+=(const HttpCompletedAction& other) {
    // Copy first: `other` may be this very value.
    const std::vector<Callback> added = other.callbacks_;
    callbacks_.insert(callbacks_.end(), added.begin(), added.end());
    return *this;
}

HttpCompletedAction& HttpCompletedAction::operator-=(const HttpCompletedAction& other) {
    const std::vector<Callback> removed = other.callbacks_;
    for (const Callback& callback : removed) {
        auto it = std::find(callbacks_.rbegin(), callbacks_.rend(), callback);
        if (it != callbacks_.rend()) callbacks_.erase(std::next(it).base());
    }
    return *this;
}

void HttpCompletedAction::operator()(bool res, const std::string& data, const std::string& url) const {
    // A snapshot, so a callback may change the value it was invoked through.
    const std::vector<Callback> snapshot = callbacks_;
    for (const Callback& callback : snapshot)
        callback(res, data, url);
}

}  // namespace Core
