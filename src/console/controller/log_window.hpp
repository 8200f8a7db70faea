#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/value_types.hpp"
#include "console/controller/base_window.hpp"
#include "console/controller/log_info.hpp"
#include "console/controller/log_queue.hpp"
#include "console/controller/regex.hpp"
#include "core/circular_buffer.hpp"
#include "engine/node.hpp"

namespace Core::Log {

// An on/off switch kept in the preference store under `key` (1 on, 0 off). The window binds it to
// a toolbar button once the view exists.
class PrefsToggle {
  public:
    PrefsToggle(std::string key, bool defValue, std::function<void()> callback);
    bool IsOn() const noexcept { return isOn; }
    const std::string& Key() const noexcept { return key; }
    // Flips the state, stores it, and runs the callback.
    void Click();

  private:
    std::string key;
    std::function<void()> callback;
    bool isOn;
};

// The console's default page: every engine log line from every thread, plus the console's own
// System lines, with per-level counts and toggles, a search expression, collapse of identical
// messages, one expanded row, copy, clear and save to "all.log".
//
// Threads: ThreadPushLog only copies the line into a bounded lock-free queue (see LogQueue). The main
// thread drains the queue every frame, parses the message prefix there, and appends the records.
// When a burst overfills the queue the extra lines are dropped and counted, and the next drain adds
// one WARN record saying how many were lost.
class LogWindow : public BaseWindow {
  public:
    static constexpr std::size_t THREAD_LOG_CAPACITY = 16384;
    static constexpr const char* DATE_TIME_PATTERN = R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},\d{1,4})";
    static constexpr const char* SAVE_FILE_NAME = "all.log";

    explicit LogWindow(int maxLogNum);
    ~LogWindow() override;

    void Start(ConsoleView* view) override;
    void OnShow() override;
    void OnHide() override;
    // Drains the queue and brings the list up to date.
    void OnUpdate(float deltaTime) override;

    // Any thread; never blocks.
    void ThreadPushLog(std::string_view condition, std::string_view stackTrace, Engine::LogType type);
    // The queue the log hook feeds; shared so that a line in flight on another thread outlives the window.
    const std::shared_ptr<LogQueue>& ThreadLogs() const noexcept { return threadLogs; }
    // Main thread: appends every line waiting in the queue; returns how many were taken.
    std::size_t DrainThreadLogs();
    // Main thread: a System line (command results and the console's own messages).
    void SystemPrint(const std::string& content);
    // Main thread: appends records kept from an earlier log (a game restarted in place), oldest first.
    void Restore(std::vector<LogInfo> logs);
    // Main thread: told of every record as it joins the history and of every System line, then of the
    // end of each batch of them (a frame's drain, a System line), for a log reader outside the console's
    // own screen (the remote console). One listener; an empty one removes it.
    struct RecordListener {
        std::function<void(const LogInfo&)> record;
        std::function<void()> batchEnd;
    };
    void SetRecordListener(RecordListener listener) { recordListener = std::move(listener); }
    // The saved text of the history: each record's text form followed by a line break.
    std::string SaveText() const;

    // Toolbar and row actions.
    void OnClickClearLogs();
    void OnClickSaveLogs();
    void OnInputSearchLog(std::string_view text);
    void ToggleLevel(LogLevel level);
    void ToggleCollapse();
    void OnClickExpandedItem(int index);
    void OnClickCopyItemLog(int index);

    // The text of a row; `fontSize` 0 means no width limit.
    std::string GetRendererLogString(const LogInfo& info, bool expanded, int fontSize, float viewportWidth);

    int MaxLogNum() const noexcept { return maxLogNum; }
    const CircularBuffer<LogInfo>& AllLogs() const noexcept { return allLogs; }
    const CircularBuffer<LogInfo>& ViewLogs() const noexcept { return viewLogs; }
    int LogCount(LogLevel level) const;
    bool IsLevelOn(LogLevel level) const;
    bool IsCollapseOn() const noexcept { return collapse.IsOn(); }
    int CollapseCount(const LogInfo& info) const;
    int FocusExpandedIndex() const noexcept { return focusExpandedIndex; }
    const std::string& FilterText() const noexcept { return filterText; }
    // "all.log" in the temporary cache folder.
    static std::filesystem::path SavePath();
    // The message-prefix expression, "({date}) (DEBUG|INFO|WARN|ERROR|FATAL|System) -?\s?".
    static std::string Log4NetPattern();
    // Its leftmost match in `text`: the whole match, the time stamp and the level word (and its level).
    static bool MatchLog4NetPrefix(std::string_view text, Regex::Group groups[3], LogLevel* level = nullptr);
    // The local time as "yyyy-MM-dd HH:mm:ss,fff".
    static std::string FormatDateTime(std::chrono::system_clock::time_point time);

  private:
    struct Binding;  // the widgets of the view, once started with one

    void ParseThreadLog(ThreadLog& log, LogInfo& info);
    void AppendLogInfo(LogInfo log);
    // Counts and filters the record just added to allLogs; the list and the count labels follow at
    // the next FlushView.
    void OnAppended(const LogInfo& info);
    // One more row, every row shifted, or (full) a new row count.
    void RefreshLogList(bool wasFull, bool full = false);
    // Brings the list and the count labels up to date with what was appended since the last flush:
    // once per drain however many lines came, so a burst re-renders each visible row once a frame.
    void FlushView();
    void RefreshRow(int index);
    void ScrollToLastLog();
    // True when the log went into viewLogs.
    bool TryFilterLog(const LogInfo& log);
    void OnFilterLogs();
    void OnToggleChanged();
    void RefreshCountLabel(LogLevel level);

    void BindView();
    void RecolourToggles();
    float ListViewportWidth() const;
    Engine::Vector2 OnLogItemSize(int index, Engine::Node* row);
    void OnLogItemRender(int index, Engine::Node* row);
    std::string& TimeText(std::chrono::system_clock::time_point time);

    int maxLogNum;
    std::shared_ptr<LogQueue> threadLogs;
    Regex colorHead;
    Regex colorTail;
    CircularBuffer<LogInfo> allLogs;
    std::array<int, LOG_LEVEL_COUNT> logCountMap{};
    CircularBuffer<LogInfo> viewLogs;
    std::unordered_map<std::int32_t, int> collapseMap;
    std::array<std::optional<PrefsToggle>, 5> logToggleMap;  // DEBUG..FATAL; System has none
    int focusExpandedIndex = -1;
    PrefsToggle collapse;
    std::string filterText;
    std::optional<Regex> filter;
    bool filterErrorShown = false;
    std::string strBuilder;
    // Time-stamp cache: the text of the last whole second formatted.
    std::int64_t cachedSecond = INT64_MIN;
    std::string cachedTime;
    std::shared_ptr<Binding> binding;
    // Appended since the last FlushView: rows added while viewLogs had room, whether a push into the
    // full viewLogs shifted every row, and the levels whose counts changed (a bit each).
    int pendingRows = 0;
    bool pendingShift = false;
    unsigned pendingCounts = 0;
    RecordListener recordListener;
};

}  // namespace Core::Log
