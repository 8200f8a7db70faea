#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace App {

// Watches a content source for changes with inotify: files written, added, removed or renamed in any
// folder below it (folders made later included). Hidden files and editors' backup and swap files are
// not content, and are ignored.
class SourceWatcher {
  public:
    // Throws std::runtime_error saying why the source cannot be watched.
    explicit SourceWatcher(std::filesystem::path source);
    ~SourceWatcher();
    SourceWatcher(const SourceWatcher&) = delete;
    SourceWatcher& operator=(const SourceWatcher&) = delete;

    // The files changed (paths relative to the source, in order) once a change has settled: nothing
    // more has happened for `settle`. Waits up to `wait` for that; nothing when no change has settled.
    std::optional<std::set<std::string>> SettledChanges(std::chrono::milliseconds wait,
                                                        std::chrono::milliseconds settle);
    // Whether a change has been seen that has not settled yet.
    bool Pending() const noexcept { return pending_; }

  private:
    void WatchTree(const std::filesystem::path& dir, bool recordFiles);
    // Reads what the kernel has queued; false when nothing was.
    bool ReadEvents();
    void Record(const std::filesystem::path& file);

    std::filesystem::path source_;
    int fd_ = -1;
    std::unordered_map<int, std::filesystem::path> folders_;  // watch descriptor -> folder
    std::set<std::string> changed_;
    bool pending_ = false;  // something happened that has not been reported
    std::chrono::steady_clock::time_point lastEvent_;
};

}  // namespace App
