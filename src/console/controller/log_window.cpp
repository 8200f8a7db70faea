#include "console/controller/log_window.hpp"

#include "console/controller/render_text.hpp"

#include <fmt/format.h>

#include <ctime>
#include <fstream>
#include <system_error>

#include "engine/application.hpp"
#include "engine/preference_store.hpp"
#include "window/clipboard.hpp"

namespace Core::Log {

namespace {

// "({date}) (DEBUG|INFO|WARN|ERROR|FATAL|System) -?\s?"
std::string MakeLog4NetPattern() {
    std::string levels;
    for (int k = 0; k < LOG_LEVEL_COUNT; ++k) {
        if (k) levels += '|';
        levels += LogLevelName(static_cast<LogLevel>(k));
    }
    return fmt::format(R"(({}) ({}) -?\s?)", LogWindow::DATE_TIME_PATTERN, levels);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The match of `pattern` (digits, then literal characters; 'd' stands for a digit) at `at`, or false.
bool MatchShape(std::string_view text, std::size_t at, std::string_view shape) {
    if (at + shape.size() > text.size()) return false;
    for (std::size_t k = 0; k < shape.size(); ++k) {
        char c = text[at + k];
        if (shape[k] == 'd' ? !IsDigit(c) : c != shape[k]) return false;
    }
    return true;
}

}  // namespace

// MatchLog4NetPrefix does not use this expression, so a change to one has to be made in the other
// too.
std::string LogWindow::Log4NetPattern() {
    return MakeLog4NetPattern();
}

// The leftmost match of the message-prefix expression, found by hand: the expression is fixed, and
// this runs for every log line. Same result as the expression with ASCII digits and white space.
bool LogWindow::MatchLog4NetPrefix(std::string_view text, Regex::Group groups[3], LogLevel* level) {
    static constexpr std::string_view kStamp = "dddd-dd-dd dd:dd:dd,d";
    // The shortest match is the stamp with one fraction digit, a blank, a four-letter level and
    // another blank: 21 + 6 = 27 bytes. The test also keeps the subtraction below from wrapping.
    if (text.size() < kStamp.size() + 6) return false;
    const std::size_t last = text.size() - kStamp.size();
    for (std::size_t at = 0; at <= last; ++at) {
        if (!IsDigit(text[at]) || !MatchShape(text, at, kStamp)) continue;
        std::size_t p = at + kStamp.size();
        // The shape already took one fraction digit, so up to four are accepted; a fifth is not a
        // blank and rejects this position.
        for (int extra = 0; extra < 3 && p < text.size() && IsDigit(text[p]); ++extra)
            ++p;
        std::size_t stampEnd = p;
        if (p >= text.size() || text[p] != ' ') continue;
        ++p;
        std::size_t levelBegin = p;
        int found = -1;
        for (int k = 0; k < LOG_LEVEL_COUNT && found < 0; ++k) {
            std::string_view word = LogLevelName(static_cast<LogLevel>(k));
            // The blank after the word is required, so neither "INFORM" nor a text that ends in
            // "INFO" matches.
            if (p + word.size() < text.size() && text[p] == word[0] &&
                text.compare(p, word.size(), word) == 0 && text[p + word.size()] == ' ')
                found = k;
        }
        if (found < 0) continue;
        p += std::string_view(LogLevelName(static_cast<LogLevel>(found))).size();
        std::size_t levelEnd = p;
        ++p;  // the blank
        // The dash and one white space are both optional. For a stamp with three fraction digits
        // at offset 0 followed by " INFO - hi", the stamp ends at 23, the level spans 24 to 28 and
        // the prefix ends at 31, where "hi" begins.
        if (p < text.size() && text[p] == '-') ++p;
        if (p < text.size() && IsSpace(text[p])) ++p;
        groups[0] = {at, p};
        groups[1] = {at, stampEnd};
        groups[2] = {levelBegin, levelEnd};
        if (level) *level = static_cast<LogLevel>(found);
        return true;
    }
    return false;
}

namespace {

// Cuts `text` to at most `size` bytes without splitting a UTF-8 sequence.
void SavePrefs() {
    try {
        Engine::PreferenceStore::Current().Save();
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("Console preferences not saved: ") + e.what());
    }
}

}  // namespace

// ---- PrefsToggle ----

PrefsToggle::PrefsToggle(std::string key, bool defValue, std::function<void()> callback)
    : key(std::move(key)), callback(std::move(callback)) {
    // Only a stored 1 means on; any other stored number reads as off.
    isOn = Engine::PreferenceStore::Current().GetInt(this->key, defValue ? 1 : 0) == 1;
}

void PrefsToggle::Click() {
    isOn = !isOn;
    Engine::PreferenceStore::Current().SetInt(key, isOn ? 1 : 0);
    SavePrefs();
    // Runs last, so the callback already sees the new state.
    if (callback) callback();
}

// ---- LogWindow ----

LogWindow::LogWindow(int maxLogNum)
    : maxLogNum(maxLogNum > 0 ? maxLogNum : 1000),
      threadLogs(std::make_shared<LogQueue>(THREAD_LOG_CAPACITY)),
      colorHead("^<color=#([a-z]|[A-Z]|[0-9]){6,8}>"),
      colorTail("</color>$"),
      allLogs(this->maxLogNum),
      viewLogs(this->maxLogNum),
      collapse("Console.CollapseToggle", false, [this] { OnToggleChanged(); }) {
    // Five levels, not LOG_LEVEL_COUNT: System has no toggle, which is why the level checks in
    // this class compare with 5.
    for (int k = 0; k < 5; ++k) {
        auto level = static_cast<LogLevel>(k);
        logToggleMap[k].emplace(std::string("Console.") + LogLevelName(level), true,
                                [this] { OnToggleChanged(); });
    }
}

LogWindow::~LogWindow() = default;

void LogWindow::ThreadPushLog(std::string_view condition, std::string_view stackTrace, Engine::LogType type) {
    // The result can be ignored because the queue counts the lines it drops, and DrainThreadLogs
    // reports them.
    threadLogs->TryPush(condition, stackTrace, type);
}

// Formats the date part only when the second changes and appends the milliseconds each time. The
// returned reference is to a shared buffer that the next call overwrites, so callers copy it at
// once.
std::string& LogWindow::TimeText(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
    // Rounds down for times before the epoch as well: -1 ms belongs to second -1 with 999 ms,
    // where plain division would give second 0 and a negative remainder.
    std::int64_t second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (second != cachedSecond) {
        cachedSecond = second;
        cachedTime = FormatDateTime(time_point<system_clock>(seconds(second)));
        cachedTime.resize(cachedTime.size() - 3);  // keeps "yyyy-MM-dd HH:mm:ss,"
    }
    std::string& out = strBuilder;
    out.assign(cachedTime);
    fmt::format_to(std::back_inserter(out), "{:03}", static_cast<int>(ms - second * 1000));
    return out;
}

std::string LogWindow::FormatDateTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02},{:03}", local.tm_year + 1900, local.tm_mon + 1,
                       local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                       static_cast<int>(ms - static_cast<std::int64_t>(seconds) * 1000));
}

void LogWindow::ParseThreadLog(ThreadLog& log, LogInfo& info) {
    // Assigned into a reused record, so that a full history logs without allocating.
    if (info.stackTrace) {
        info.stackTrace->assign(log.stackTrace);
    } else {
        info.stackTrace.emplace(log.stackTrace);
    }
    Regex::Group groups[3];
    std::string_view condition = log.condition;
    LogLevel level = LogLevel::DEBUG;
    if (MatchLog4NetPrefix(condition, groups, &level)) {
        // The time and level written in the message win over the time and type that came with the
        // queued line.
        info.dateTime.assign(groups[1].Of(condition));
        info.level = level;
        // Every occurrence of the matched prefix text goes.
        std::string_view prefix = groups[0].Of(condition);
        info.text.clear();
        std::size_t from = 0;
        for (std::size_t at; (at = condition.find(prefix, from)) != std::string_view::npos;
             from = at + prefix.size())
            info.text.append(condition.substr(from, at - from));
        info.text.append(condition.substr(from));
    } else {
        info.dateTime.assign(TimeText(log.time));
        info.level = ConvertLogLevel(log.type);
        info.text.assign(condition);
    }
}

std::size_t LogWindow::DrainThreadLogs() {
    std::size_t taken = threadLogs->Drain([this](ThreadLog& log) {
        LogInfo& info = allLogs.PushSlot();
        ParseThreadLog(log, info);
        OnAppended(info);
    });
    // A plain read first: the counter's line is shared with the producers, and an exchange on every
    // drain would take it from them each time.
    if (std::uint64_t dropped = threadLogs->Dropped() ? threadLogs->TakeDropped() : 0) {
        LogInfo info;
        info.dateTime = TimeText(std::chrono::system_clock::now());
        info.text = fmt::format("Console log queue full: {} log lines dropped", dropped);
        info.stackTrace = std::string();
        info.level = LogLevel::WARN;
        AppendLogInfo(std::move(info));
    }
    FlushView();
    if (recordListener.batchEnd) recordListener.batchEnd();
    return taken;
}

void LogWindow::AppendLogInfo(LogInfo log) {
    LogInfo& info = allLogs.PushSlot();
    info = std::move(log);
    OnAppended(info);
}

void LogWindow::OnAppended(const LogInfo& info) {
    if (recordListener.record) recordListener.record(info);
    ++logCountMap[static_cast<int>(info.level)];
    pendingCounts |= 1u << static_cast<int>(info.level);
    bool wasFull = viewLogs.IsFull();
    if (TryFilterLog(info)) {
        if (wasFull) {
            pendingShift = true;
        } else {
            ++pendingRows;
        }
    }
}

void LogWindow::FlushView() {
    for (int k = 0; k < 5; ++k) {
        if (pendingCounts & (1u << k)) RefreshCountLabel(static_cast<LogLevel>(k));
    }
    pendingCounts = 0;
    for (; pendingRows > 0; --pendingRows)
        RefreshLogList(false);
    if (pendingShift) RefreshLogList(true);
    pendingShift = false;
}

// Decides whether a line becomes a row, and adds it if so. Collapse has to be tested last because
// it also counts: a line rejected by the search or its level must not raise the number of repeats.
bool LogWindow::TryFilterLog(const LogInfo& log) {
    if (!filterText.empty()) {
        if (!filter || !filter->Ok()) {
            // Once per expression: the text is the same for every log, and one line says it.
            if (!filterErrorShown) {
                filterErrorShown = true;
                SystemPrint("FilterLog Exception:" + (filter ? filter->Error() : std::string()));
            }
            return false;
        }
        if (!filter->Search(log.text)) return false;
    }
    auto levelIndex = static_cast<int>(log.level);
    if (levelIndex < 5 && !logToggleMap[levelIndex]->IsOn()) return false;
    if (collapse.IsOn()) {
        // The first line with a given hash is stored with a count of 1 and shown; the third one
        // raises the count to 3 and adds no row.
        auto [it, added] = collapseMap.try_emplace(log.Hash(), 1);
        if (!added) {
            ++it->second;
            return false;
        }
    }
    viewLogs.PushSlot() = log;  // copied into the reused record
    return true;
}

void LogWindow::OnToggleChanged() {
    RecolourToggles();
    OnFilterLogs();
}

void LogWindow::OnFilterLogs() {
    viewLogs.Clear();
    if (collapse.IsOn()) collapseMap.clear();
    for (int k = 0; k < allLogs.Count(); ++k)
        TryFilterLog(allLogs[k]);
    pendingRows = 0;
    pendingShift = false;
    RefreshLogList(true, /*full=*/true);
}

void LogWindow::Restore(std::vector<LogInfo> logs) {
    for (auto& log : logs)
        AppendLogInfo(std::move(log));
    if (recordListener.batchEnd) recordListener.batchEnd();
}

void LogWindow::SystemPrint(const std::string& content) {
    LogInfo info;
    info.dateTime = FormatDateTime(std::chrono::system_clock::now());
    info.text = fmt::format("<color=#1afa29>{}</color>", content);
    info.level = LogLevel::System;
    FlushView();
    if (recordListener.record) recordListener.record(info);
    if (recordListener.batchEnd) recordListener.batchEnd();
    bool wasFull = viewLogs.IsFull();
    viewLogs.Push(std::move(info));
    RefreshLogList(wasFull);
    ScrollToLastLog();
}

void LogWindow::OnInputSearchLog(std::string_view text) {
    if (text == filterText) return;
    filterText.assign(text);
    // A new expression may report its own error once; this has to be reset before the filtering
    // below.
    filterErrorShown = false;
    if (filterText.empty()) {
        filter.reset();
    } else {
        filter.emplace(filterText, Regex::Options{.caseless = true});
    }
    OnFilterLogs();
}

void LogWindow::ToggleLevel(LogLevel level) {
    auto index = static_cast<int>(level);
    // The click stores the new state and, through its callback, filters the history again.
    if (index >= 0 && index < 5) logToggleMap[index]->Click();
}

void LogWindow::ToggleCollapse() {
    collapse.Click();
}

void LogWindow::OnClickClearLogs() {
    focusExpandedIndex = -1;
    allLogs.Clear();
    logCountMap.fill(0);
    viewLogs.Clear();
    if (collapse.IsOn()) collapseMap.clear();
    for (int k = 0; k < 5; ++k)
        RefreshCountLabel(static_cast<LogLevel>(k));
    pendingRows = 0;
    pendingShift = false;
    pendingCounts = 0;
    RefreshLogList(true, /*full=*/true);
}

std::filesystem::path LogWindow::SavePath() {
    return Engine::Application::TemporaryCachePath() / SAVE_FILE_NAME;
}

std::string LogWindow::SaveText() const {
    std::string text;
    for (int k = 0; k < allLogs.Count(); ++k)
        text.append(allLogs[k].ToString()).append("\n");
    return text;
}

void LogWindow::OnClickSaveLogs() {
    std::string text = SaveText();
    try {
        std::filesystem::path path = SavePath();
        // Written beside the old file and moved over it, so a failed save leaves the last one whole.
        std::filesystem::path partial = path;
        partial += ".partial";
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            if (!out) throw std::runtime_error("cannot open " + partial.string() + " for writing");
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            out.close();
            if (!out) throw std::runtime_error("cannot write " + partial.string());
        }
        std::filesystem::rename(partial, path);
        SystemPrint("Save Logs Success:" + path.string());
    } catch (const std::exception& e) {
        SystemPrint(std::string("Save Logs Exception:") + e.what());
    }
}

std::string LogWindow::GetRendererLogString(const LogInfo& info, bool expanded, int fontSize,
                                            float viewportWidth) {
    std::string out;
    Regex::Group head[1];
    if (colorHead.Search(info.text, head, 1)) {
        out.reserve(info.text.size() + info.dateTime.size() + 1);
        out.append(info.text, 0, head[0].end).append(info.dateTime).append(" ");
        out.append(info.text, head[0].end);
    } else {
        out.reserve(info.text.size() + info.dateTime.size() + 1);
        out.append(info.dateTime).append(" ").append(info.text);
    }
    if (expanded) {
        if (info.stackTrace && !info.stackTrace->empty()) out.append("\n").append(*info.stackTrace);
    } else {
        std::size_t n = fontSize == 0
                            ? MAX_RENDER_TEXT_LENGTH
                            : static_cast<std::size_t>(std::max(0.0f, viewportWidth * 3 / fontSize));
        if (const std::size_t cut = CharacterCut(out, n); cut < out.size()) {
            out.resize(cut);
            out.append("...");
            if (colorTail.Search(info.text)) out.append("</color>");
        }
    }
    out.resize(CharacterCut(out, MAX_RENDER_TEXT_LENGTH));
    return out;
}

void LogWindow::OnClickCopyItemLog(int index) {
    if (index < 0 || index >= viewLogs.Count()) return;
    // Copies the full record with its stack trace, not the shortened text of the row.
    Engine::Clipboard::SetText(viewLogs[index].ToString());
}

int LogWindow::LogCount(LogLevel level) const {
    auto index = static_cast<std::size_t>(level);
    return index < logCountMap.size() ? logCountMap[index] : 0;
}

bool LogWindow::IsLevelOn(LogLevel level) const {
    auto index = static_cast<int>(level);
    // System, like any value without a toggle, counts as on.
    return index >= 0 && index < 5 ? logToggleMap[index]->IsOn() : true;
}

int LogWindow::CollapseCount(const LogInfo& info) const {
    // Looks up by hash, as TryFilterLog stores it; 0 means that no such line has been counted.
    auto it = collapseMap.find(info.Hash());
    return it == collapseMap.end() ? 0 : it->second;
}

}  // namespace Core::Log
