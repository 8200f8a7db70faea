/*
 * Collects engine log lines in a vector guarded by a mutex, since the handler can run on any
 * thread; the query methods search a copy taken by Lines(), so the lock is held only while
 * copying.
 */
#include "support/log_capture.hpp"

namespace TestSupport {

LogCapture::LogCapture()
    : handler_([this](const std::string& message, const std::string& stack, Engine::LogType type) {
          std::lock_guard<std::mutex> lock(mutex_);
          lines_.push_back({message, stack, type});
      }) {
    Engine::Log::AddThreadedHandler(handler_);
}

LogCapture::~LogCapture() {
    // Unregisters before the members are destroyed, because the handler captures this and writes
    // to lines_.
    Engine::Log::RemoveThreadedHandler(handler_);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Messages() const {
    std::vector<std::string> out;
    for (const auto& line : Lines())
        out.push_back(line.message);
    return out;
}

std::size_t LogCapture::CountContaining(const std::string& text) const {
    std::size_t n = 0;
    for (const auto& line : Lines())
        n += line.message.find(text) != std::string::npos;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace TestSupport
