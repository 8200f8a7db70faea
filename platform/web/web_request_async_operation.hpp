#pragma once

#include <memory>

#include "base/event.hpp"

namespace Engine {

class WebRequest;

// The pending send of a WebRequest. While the transfer runs, the engine holds the operation, and with it
// the handlers of `completed`; they run once, on the main thread, then are released.
class WebRequestAsyncOperation {
  public:
    explicit WebRequestAsyncOperation(std::shared_ptr<WebRequest> request) : request_(std::move(request)) {}

    // Raised once when the transfer has finished. Add handlers before the next frame's services phase.
    Event<WebRequestAsyncOperation&> completed;

    const std::shared_ptr<WebRequest>& GetWebRequest() const noexcept { return request_; }
    bool IsDone() const noexcept;

  private:
    std::shared_ptr<WebRequest> request_;
};

}  // namespace Engine
