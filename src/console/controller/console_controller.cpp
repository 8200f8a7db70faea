#include "console/controller/console_controller.hpp"

#include <fmt/format.h>

#include <cmath>

#include "console/controller/render_text.hpp"
#include "console/switch_trigger_default.hpp"
#include "engine/preference_store.hpp"
#include "engine/time.hpp"
#include "window/input.hpp"

namespace Core::Log {

ConsoleController::ConsoleController(int maxLogNum)
    : logHook(std::make_shared<LogHook>()),
      logWindow(std::make_unique<LogWindow>(maxLogNum)),
      deviceWindow(std::make_unique<DeviceWindow>()),
      customWindow(std::make_unique<CustomWindow>()) {
    commander =
        std::make_unique<Commander>(Commander::PrintAction::Bind(logWindow.get(), &LogWindow::SystemPrint));
    commander->AddCommand("help", "debug list of commands", [this] { LogCommands(); });
    logHook->queue = logWindow->ThreadLogs();
    // The hook runs on whatever thread logs; it holds the shared part weakly, so a line logged while
    // the controller goes away finds nothing to write into and is simply not shown.
    std::weak_ptr<LogHook> weak = logHook;
    logHandler = Engine::LogCallback(
        [weak](const std::string& condition, const std::string& stackTrace, Engine::LogType type) {
            std::shared_ptr<LogHook> hook = weak.lock();
            if (!hook) return;
            if (hook->errorAutomaticOpen.load(std::memory_order_relaxed) &&
                (type == Engine::LogType::Error || type == Engine::LogType::Exception))
                hook->hasError.store(true, std::memory_order_release);
            hook->queue->TryPush(condition, stackTrace, type);
        });
    // What start-up logged before the console existed (the window, the audio device) comes first.
    for (auto& line : Engine::Log::TakeEarlyLines())
        logHook->queue->TryPush(line.message, line.stackTrace, line.type);
    Engine::Log::AddThreadedHandler(logHandler);
}

ConsoleController::~ConsoleController() {
    Dispose();
}

bool ConsoleController::ErrorAutomaticOpen() const noexcept {
    return logHook->errorAutomaticOpen.load(std::memory_order_relaxed);
}

void ConsoleController::ErrorAutomaticOpen(bool value) noexcept {
    logHook->errorAutomaticOpen.store(value, std::memory_order_relaxed);
}

BaseWindow* ConsoleController::Window(WindowType type) const {
    switch (type) {
        case WindowType::Log:
            return logWindow.get();
        case WindowType::Device:
            return deviceWindow.get();
        case WindowType::Custom:
            return customWindow.get();
    }
    // Reached only for a value outside the enumeration. The callers test for null, except Start,
    // which passes just the three known types.
    return nullptr;
}

void ConsoleController::Start(bool withView) {
    if (started) return;
    started = true;
    // Set to true so that SetVisible(false) at the end is a real change. Otherwise it would return
    // early, and the focused page and the view would not be told that the console begins closed.
    visible = true;
    if (!trigger) trigger = std::make_shared<DefaultSwitchTrigger>();
    if (withView) CreateView();
    LoadHistoryCommands();
    for (WindowType type : {WindowType::Log, WindowType::Device, WindowType::Custom}) {
        BaseWindow* window = Window(type);
        window->Start(view.get());
        window->OnHide();
    }
    SetFocusView(WindowType::Log);
    SetVisible(false);
}

// May run twice, as Console::Shutdown calls it and the destructor calls it again. Clearing the
// handler keeps it from being removed a second time.
void ConsoleController::Dispose() {
    if (logHandler) {
        Engine::Log::RemoveThreadedHandler(logHandler);
        logHandler = nullptr;
    }
    DestroyView();
}

void ConsoleController::Update() {
    ++totalFrame;
    if (trigger && trigger->Trigger()) {
        SetVisible(!visible);
        // Opened from the keyboard: what is typed next goes to the command line.
        if (visible && !Engine::Input::KeyPresses().empty()) FocusCommandInput();
    }
    if (logHook->hasError.exchange(false, std::memory_order_acq_rel)) SetVisible(true);
    // Lines are taken from the queue every frame, shown or not, so that the bounded queue never holds
    // back the newest lines while the console is closed.
    logWindow->DrainThreadLogs();
    if (visible) {
        ViewLayout();
        if (BaseWindow* window = Window(focusWindow)) window->OnUpdate(Engine::Time::DeltaTime());
        if (CommandInputFocused()) CheckCommandInputKey();
    } else if (totalFrame == 1) {
        ViewLayout();
    }
    RefreshFPS();
}

// Averages over a sampling period instead of showing single frames: 31 frames in 0.5 seconds give
// "FPS:62". Unscaled time keeps slow motion or a paused game clock from changing the figure.
void ConsoleController::RefreshFPS() {
    ++elapseFrame;
    elapseTime += Engine::Time::UnscaledDeltaTime();
    if (elapseTime >= SAMPLE_TIME) {
        // Nearest whole number, an exact half to the even neighbour.
        fpsText = fmt::format("FPS:{}", static_cast<long long>(std::nearbyint(elapseFrame / elapseTime)));
        ViewSetFPS();
        elapseFrame = 0;
        elapseTime = 0;
    }
}

void ConsoleController::SetVisible(bool v) {
    // Without this check, repeated calls would show or hide the page again and raise the switch
    // event with no change.
    if (visible == v) return;
    visible = v;
    if (!v) SetCommandText("");
    ViewSetVisible();
    // The focused page keeps its list up to date only while it can be seen; lines logged while the
    // console is closed reach the list in one go when it opens.
    if (hasFocusWindow) {
        if (BaseWindow* window = Window(focusWindow)) v ? window->OnShow() : window->OnHide();
    }
    // Raised last, so handlers find the page and the view already in their new state.
    switchEvent.Invoke(v);
}

// The old page is hidden before the new one is shown. On the first call, from Start, there is no
// old page, which `hasFocusWindow` records.
void ConsoleController::SetFocusView(WindowType focus) {
    if (hasFocusWindow) {
        if (BaseWindow* window = Window(focusWindow)) window->OnHide();
    }
    focusWindow = focus;
    hasFocusWindow = true;
    if (BaseWindow* window = Window(focusWindow)) window->OnShow();
    ViewSetFocus();
}

void ConsoleController::OnToggleDeviceWindow() {
    // Pressing the button again returns to the log page. From the custom page it goes straight to
    // the device page.
    SetFocusView(focusWindow == WindowType::Device ? WindowType::Log : WindowType::Device);
}

void ConsoleController::OnToggleUserWindow() {
    SetFocusView(focusWindow == WindowType::Custom ? WindowType::Log : WindowType::Custom);
}

// ---- command line ----

char32_t ConsoleController::OnValidateCommand(std::string_view text, int, char32_t addedChar) {
    // In an empty line every character passes unchanged, Enter and Tab included, so neither runs
    // nor completes anything.
    if (text.empty()) return addedChar;
    if (addedChar == U'\n') {
        ExecuteCommand(text);
        return 0;
    }
    if (addedChar == U'\t') {
        // Tab replaces the whole line with the first suggestion's command name, so arguments
        // already typed are dropped.
        if (!suggestInfos.empty()) SetCommandText(suggestInfos.front().command);
        return 0;
    }
    return addedChar;
}

void ConsoleController::SetCommandText(std::string_view text) {
    commandText.assign(text);
    ViewSetCommandText();
}

void ConsoleController::ExecuteCommand(std::string_view text) {
    if (text.empty()) return;
    std::string line(text);  // `text` may be the command line itself, which is emptied below
    if (!RunCommand(line)) return;
    SetCommandText("");
    OnEndCommand("");
}

bool ConsoleController::RunCommand(std::string_view text) {
    if (text.empty()) return false;
    std::string line(text);
    try {
        if (!commander->ExecuteCommand(line)) return false;
        logWindow->SystemPrint("Execute command success:" + line);
        if (historyCommands.Count() == 0 || historyCommands[historyCommands.Count() - 1] != line) {
            historyCommands.Push(line);
            SaveHistoryCommands();
        }
        return true;
    } catch (const std::exception& e) {
        logWindow->SystemPrint(std::string("Execute command error:") + e.what());
    } catch (...) {
        logWindow->SystemPrint("Execute command error:unknown error");
    }
    return false;
}

// Builds one text for all commands, so the list appears as a single entry in the log.
void ConsoleController::LogCommands() {
    std::string text;
    commander->ForEachInfo([&text](const CommandInfo& info) {
        text.append(info.command).append("   ").append(info.description).append("\n");
    });
    logWindow->SystemPrint(text);
}

void ConsoleController::CheckCommandInputKey() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::UpArrow)) {
        HistoryUp();
    } else if (Engine::Input::GetKeyDown(Engine::KeyCode::DownArrow)) {
        HistoryDown();
    }
}

// Wraps from the first entry to the last: with three entries, index 0 becomes -1 and then 2.
// HistoryDown wraps the other way, from 2 to 0.
void ConsoleController::HistoryUp() {
    if (--historyIndex < 0) historyIndex = historyCommands.Count() - 1;
    SetHistoryCommand();
}

void ConsoleController::HistoryDown() {
    if (++historyIndex >= historyCommands.Count()) historyIndex = 0;
    SetHistoryCommand();
}

void ConsoleController::SetHistoryCommand() {
    // With an empty history, stepping up gives -1 and stepping down gives 0; both fail this test,
    // and the line is left alone.
    if (historyIndex >= 0 && historyIndex < historyCommands.Count())
        SetCommandText(historyCommands[historyIndex]);
}

void ConsoleController::LoadHistoryCommands() {
    std::string stored = Engine::PreferenceStore::Current().GetString(PrefsHistory);
    // Splitting an empty text would yield one empty piece and put a blank command into the
    // history.
    if (stored.empty()) return;
    std::string_view rest = stored;
    std::string_view separator = HistorySeparator;
    for (;;) {
        std::size_t at = rest.find(separator);
        // When no separator is left, `at` is npos and substr takes all the remaining text, so the
        // last command is stored before the loop ends.
        historyCommands.Push(std::string(rest.substr(0, at)));
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + separator.size());
    }
}

void ConsoleController::SaveHistoryCommands() {
    std::string joined;
    for (int k = 0; k < historyCommands.Count(); ++k) {
        if (k) joined += HistorySeparator;
        joined += historyCommands[k];
    }
    auto& prefs = Engine::PreferenceStore::Current();
    prefs.SetString(PrefsHistory, joined);
    // A failed save becomes a warning here. If it escaped, ExecuteCommand would report an error
    // for a command that had already succeeded.
    try {
        prefs.Save();
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("Console history not saved: ") + e.what());
    }
}

// Matches while the command name is still being typed and after it is complete: for "help", the
// inputs "he", "help" and "help 1" match, but "helper" does not, because the name must be followed
// by a space or comma.
bool ConsoleController::MatchInputText(std::string_view name, std::string_view input) {
    if (input.empty()) return true;
    std::size_t common = std::min(name.size(), input.size());
    for (std::size_t k = 0; k < common; ++k)
        if (name[k] != input[k]) return false;
    if (input.size() <= name.size()) return true;
    char after = input[name.size()];
    return after == ' ' || after == ',';
}

void ConsoleController::OnInputSuggestCommand(std::string_view text) {
    if (prevCommandText && *prevCommandText == text) return;
    prevCommandText = std::string(text);
    suggestInfos = SuggestCommands(text, caretCommandCount);
    UpdateSuggestCommandView();
}

std::vector<CommandInfo> ConsoleController::SuggestCommands(std::string_view text, int& caretCount) const {
    std::vector<CommandInfo> found;
    std::vector<std::string> parts;
    const ParametersSplitter& splitter = commander->Splitter();
    if (text.empty() || !splitter.TrySplitParameters(text, parts)) return found;
    caretCount = static_cast<int>(parts.size()) + (splitter.IsDelimiter(text.back()) ? 1 : 0);
    const ArgumentsParser& parser = commander->Parser();
    commander->ForEachInfo([&](const CommandInfo& info) {
        if (MatchInputText(info.command, text)) {
            found.push_back(info);
            return;
        }
        if (info.command != parts[0] || info.parameterTypes.size() + 1 < parts.size()) return;
        for (std::size_t k = 1; k < parts.size(); ++k) {
            Value value;
            try {
                if (!parser.TryParse(parts[k], info.parameterTypes[k - 1], value)) return;
            } catch (const std::exception&) {
                return;
            }
        }
        found.push_back(info);
    });
    return found;
}

void ConsoleController::UpdateSuggestCommandView() {
    bool any = !suggestInfos.empty();
    if (any != suggestShown) {
        suggestShown = any;
        // Forgets the last text when the list disappears, so entering the same text again searches
        // anew instead of being skipped as unchanged.
        if (!any) prevCommandText.reset();
    }
    ViewUpdateSuggestList();
}

// Acts only on an empty line. ExecuteCommand calls it after a success to clear the suggestions.
void ConsoleController::OnEndCommand(std::string_view text) {
    if (!text.empty()) return;
    suggestInfos.clear();
    UpdateSuggestCommandView();
}

std::string ConsoleController::GetRendererSuggestString(const CommandInfo& info, int caretCount) const {
    std::string out;
    if (caretCount == 1) {
        out.append("<color=#FFCA00>").append(info.command).append("</color>");
    } else {
        out.append(info.command);
    }
    const ArgumentsParser& parser = commander->Parser();
    for (std::size_t k = 0; k < info.parameterTypes.size(); ++k) {
        out.append(k == 0 ? " " : ",");
        std::string name = k < info.parameterNames.size() ? info.parameterNames[k] : std::string();
        std::string piece = parser.GetParseTypeName(info.parameterTypes[k]) + " " + name;
        if (caretCount == static_cast<int>(k) + 2) {
            out.append("<color=#FFCA00>").append(piece).append("</color>");
        } else {
            out.append(piece);
        }
    }
    if (!info.description.empty()) {
        const std::string_view shown = FirstCharacters(info.description, MaxDisplayLength);
        out.append("\n").append(shown);
        if (shown.size() < info.description.size()) out.append("...");
    }
    return out;
}

}  // namespace Core::Log
