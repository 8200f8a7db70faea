/*
 * Reports which files under a source folder have changed, once the changes have been quiet for a
 * while, using Linux inotify. An inotify watch covers one folder without its subfolders, so
 * WatchTree adds one for each folder it enters and folders_ maps the watch numbers back to paths.
 * ReadEvents collects changes in changed_ and lastEvent_, and SettledChanges hands them out. There
 * is no thread: events queue in the kernel until SettledChanges is called.
 */
#include "source_watcher.hpp"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace App {

namespace fs = std::filesystem;

namespace {

// Closing after a write is watched rather than each write, so a long save counts once; IN_MOVED_TO
// catches editors that save by renaming a temporary file.
constexpr std::uint32_t kMask =
    IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;

// Names that editors and tools leave beside the files they save.
bool Ignored(const std::string& name) {
    // Folders are tested too, so a hidden one such as .git is neither entered nor watched.
    return name.empty() || name.front() == '.' || name.back() == '~' || name.ends_with(".swp") ||
           name.ends_with(".tmp") || name == "4913";  // vim's probe of whether it may write the folder
}

}  // namespace

SourceWatcher::SourceWatcher(fs::path source) : source_(std::move(source)) {
    // Non-blocking, because ReadEvents reads until nothing is left and would otherwise hang there.
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("cannot watch " + source_.string() + ": " + std::strerror(errno));
    WatchTree(source_, false);
}

SourceWatcher::~SourceWatcher() {
    if (fd_ >= 0) ::close(fd_);
}

void SourceWatcher::WatchTree(const fs::path& dir, bool recordFiles) {
    // The watch comes before the listing, so a file created in between is seen by at least one of
    // them; the set absorbs a double.
    const int wd = ::inotify_add_watch(fd_, dir.c_str(), kMask & ~IN_ONLYDIR);
    if (wd < 0) {
        if (errno == ENOSPC) {
            throw std::runtime_error("cannot watch " + dir.string() +
                                     ": too many folders watched (raise fs.inotify.max_user_watches)");
        }
        return;  // gone meanwhile, or not readable: nothing in it to pack either
    }
    // A folder moved within the tree keeps its watch number, and this assignment gives it the new
    // path.
    folders_[wd] = dir;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (Ignored(name)) continue;
        // Linked folders are not entered, which also keeps a link cycle from recursing forever.
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            WatchTree(it->path(), recordFiles);
        } else if (recordFiles) {
            Record(it->path());
        }
    }
}

void SourceWatcher::Record(const fs::path& file) {
    // With source /g, the file /g/ui/a.lua is recorded as "ui/a.lua".
    changed_.insert(file.lexically_relative(source_).generic_string());
    lastEvent_ = std::chrono::steady_clock::now();
}

bool SourceWatcher::ReadEvents() {
    alignas(inotify_event) std::array<char, 16384> buffer;
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n <= 0) return any;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // len counts the padding after the name, so this lands on the next event; it comes
            // before the checks that skip to it.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            auto folder = folders_.find(event->wd);
            if (event->mask & IN_IGNORED) {
                if (folder != folders_.end()) folders_.erase(folder);
                continue;
            }
            if (folder == folders_.end() || event->len == 0) continue;
            const std::string name = event->name;
            if (Ignored(name)) continue;
            const fs::path path = folder->second / name;
            any = true;
            if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO))) {
                WatchTree(path, true);  // a folder made or moved in: its files are new too
                // A new folder may be empty and record nothing, yet it still has to restart the
                // quiet time.
                lastEvent_ = std::chrono::steady_clock::now();
            } else if (event->mask & IN_ISDIR) {
                lastEvent_ = std::chrono::steady_clock::now();  // a folder gone: its files are
            } else {
                Record(path);
            }
        }
    }
}

std::optional<std::set<std::string>> SourceWatcher::SettledChanges(std::chrono::milliseconds wait,
                                                                   std::chrono::milliseconds settle) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // pending_ outlives the call, so a change seen just before a timeout is returned by a
        // later one.
        if (ReadEvents()) pending_ = true;
        const auto now = std::chrono::steady_clock::now();
        if (pending_ && now - lastEvent_ >= settle) {
            // The set can be empty although something changed, as when only a folder was removed.
            std::set<std::string> changed = std::move(changed_);
            changed_.clear();
            pending_ = false;
            return changed;
        }
        if (now >= deadline) return std::nullopt;
        // Sleeps until the kernel has news, the change settles or the wait is over.
        auto until = deadline;
        if (pending_) until = std::min(until, lastEvent_ + settle);
        // Rounded up: with 0.4 ms left, rounding down would poll for 0 ms and spin until the time
        // is reached.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        pollfd pfd{fd_, POLLIN, 0};
        ::poll(&pfd, 1, static_cast<int>(std::max<std::int64_t>(ms, 0)));
    }
}

}  // namespace App
