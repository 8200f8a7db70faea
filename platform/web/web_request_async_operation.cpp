/*
 * Completion is read from the request, so the two can't disagree.
 */
#include "web/web_request_async_operation.hpp"

#include "web/web_request.hpp"

namespace Engine {

bool WebRequestAsyncOperation::IsDone() const noexcept {
    return request_->IsDone();
}

}  // namespace Engine
