#pragma once

#include <string>
#include <vector>

namespace Engine {

// A multipart form for a web POST: text fields and binary parts (files), sent in the order added.
class WebForm {
  public:
    struct Part {
        std::string name;
        std::string data;      // raw bytes
        std::string fileName;  // empty for a plain field
        std::string mimeType;  // empty for a plain field
    };

    void AddField(std::string name, std::string value);
    // A file part; `mimeType` defaults to "application/octet-stream".
    void AddBinaryData(std::string name, std::string bytes, std::string fileName = "file.dat",
                       std::string mimeType = {});

    const std::vector<Part>& Parts() const noexcept { return parts_; }
    bool Empty() const noexcept { return parts_.empty(); }

  private:
    std::vector<Part> parts_;
};

}  // namespace Engine
