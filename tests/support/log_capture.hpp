#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "base/log.hpp"

namespace TestSupport {

// Records every engine log line (from any thread) while it lives.
class LogCapture {
  public:
    struct Line {
        std::string message;
        std::string stackTrace;
        Engine::LogType type;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    std::vector<std::string> Messages() const;
    // Lines whose message contains `text`.
    std::size_t CountContaining(const std::string& text) const;
    void Clear();

  private:
    Engine::LogCallback handler_;
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace TestSupport
