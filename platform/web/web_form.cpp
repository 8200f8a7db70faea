#include "web/web_form.hpp"

#include "base/exceptions.hpp"

namespace Engine {

namespace {
void RequireName(const std::string& name) {
    if (name.empty()) throw ArgumentException("name", "A form field needs a non-empty name.");
}
}  // namespace

void WebForm::AddField(std::string name, std::string value) {
    RequireName(name);
    // The empty file name and type mark a plain field; sending then sets neither on the part.
    parts_.push_back({std::move(name), std::move(value), {}, {}});
}

void WebForm::AddBinaryData(std::string name, std::string bytes, std::string fileName, std::string mimeType) {
    RequireName(name);
    if (mimeType.empty()) mimeType = "application/octet-stream";
    parts_.push_back({std::move(name), std::move(bytes), std::move(fileName), std::move(mimeType)});
}

}  // namespace Engine
