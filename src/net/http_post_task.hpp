#pragma once

#include <map>
#include <string>
#include <variant>

#include "net/http_task.hpp"
#include "web/web_form.hpp"

namespace Core {

class HttpPostTask : public HttpTask {
  public:
    explicit HttpPostTask(std::string url);

    // Posts the text's bytes as they are, with "Content-Type" "application/json".
    void Post(const std::string& text);
    // Posts the map as URL-encoded form fields.
    void Post(const std::map<std::string, std::string>& form);
    // Posts the form as multipart/form-data.
    void Post(const Engine::WebForm& form);

  protected:
    void Retry() override;

  private:
    // The body as last posted, so that a retry rebuilds the same request.
    std::variant<std::string, std::map<std::string, std::string>, Engine::WebForm> postData;
};

}  // namespace Core
