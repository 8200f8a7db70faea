#pragma once

#include <string>

#include "net/http_task.hpp"

namespace Core {

class HttpGetTask : public HttpTask {
  public:
    explicit HttpGetTask(std::string url);

    // Builds a GET request for the task's URL and sends it.
    void Get();

  protected:
    void Retry() override;
};

}  // namespace Core
