#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/command_info.hpp"
#include "console/commander.hpp"
#include "console/controller/base_window.hpp"
#include "console/controller/info_windows.hpp"
#include "console/controller/log_window.hpp"
#include "console/controller/switch_event.hpp"
#include "console/switch_trigger.hpp"
#include "core/circular_buffer.hpp"

namespace Core::Log {

class ConsoleView;

// The console's screen logic: the view, the three pages, the command line with history and
// suggestions, the command executor, opening and closing, and the frame-rate readout. It receives
// every engine log line on the thread that logged it and hands it to the log window's queue.
//
// Without a screen (Start with no view) the whole logic still runs: the command line lives in
// CommandText() and the pages keep their models.
class ConsoleController {
  public:
    using LogWindow = Log::LogWindow;
    using DeviceWindow = Log::DeviceWindow;
    using CustomWindow = Log::CustomWindow;
    using BaseWindow = Log::BaseWindow;

    static constexpr int MaxDisplayLength = 20;
    static constexpr const char* PrefsHistory = "ConsoleController.PrefsHistory";
    static constexpr const char* HistorySeparator = "Cmd=";
    static constexpr int HISTORY_CAPACITY = 10;
    static constexpr float SAMPLE_TIME = 0.5f;

    explicit ConsoleController(int maxLogNum);
    ~ConsoleController();
    ConsoleController(const ConsoleController&) = delete;
    ConsoleController& operator=(const ConsoleController&) = delete;

    // Builds the view (when `withView`) and starts the pages; does nothing the second time. Ends hidden.
    void Start(bool withView = true);
    // Once per frame, after all updates.
    void Update();
    // Stops receiving log lines and destroys the view.
    void Dispose();

    bool Visible() const noexcept { return visible; }
    SwitchEventList& SwitchEvent() noexcept { return switchEvent; }
    IItemInfoDisplayable* GetCustomDisplay() noexcept { return customWindow.get(); }
    Commander& GetCommander() noexcept { return *commander; }

    const std::shared_ptr<ISwitchTrigger>& Trigger() const noexcept { return trigger; }
    void Trigger(std::shared_ptr<ISwitchTrigger> value) { trigger = std::move(value); }
    bool ErrorAutomaticOpen() const noexcept;
    void ErrorAutomaticOpen(bool value) noexcept;

    LogWindow& GetLogWindow() noexcept { return *logWindow; }
    DeviceWindow& GetDeviceWindow() noexcept { return *deviceWindow; }
    CustomWindow& GetCustomWindow() noexcept { return *customWindow; }
    ConsoleView* View() const noexcept { return view.get(); }
    WindowType FocusWindow() const noexcept { return focusWindow; }

    // Opening, closing and pages.
    void SetVisible(bool visible);
    void SetFocusView(WindowType focus);
    void OnClickCloseConsole() { SetVisible(false); }
    void OnToggleDeviceWindow();
    void OnToggleUserWindow();
    // The panel's height after a resize drag of `dy` (screen pixels, up positive) on a canvas `canvasHeight`
    // high.
    static float DragResizeHeight(float canvasHeight, float panelHeight, float dy, float minRate = 0.4f);
    void OnDragResizeView(float dy);

    // The command line.
    // The character to insert for `addedChar` typed after `text`, or 0 for none.
    char32_t OnValidateCommand(std::string_view text, int charIndex, char32_t addedChar);
    void OnInputSuggestCommand(std::string_view text);
    void OnEndCommand(std::string_view text);
    // Runs the line; on success it goes into the history and the line is emptied.
    void ExecuteCommand(std::string_view text);
    // Runs a line typed elsewhere (the remote console) as a typed one runs, without touching the command
    // line: the result as System lines, the history kept. True when the command ran.
    bool RunCommand(std::string_view text);
    // The suggestions for a command line `text` and the number of the element being typed (1 = the
    // command name, k + 2 = parameter k), as the suggestion list shows them.
    std::vector<CommandInfo> SuggestCommands(std::string_view text, int& caretCount) const;
    void SetCommandText(std::string_view text);
    const std::string& CommandText() const noexcept { return commandText; }
    // Up and Down arrows while the command line has the keyboard focus.
    void HistoryUp();
    void HistoryDown();
    const CircularBuffer<std::string>& HistoryCommands() const noexcept { return historyCommands; }
    int HistoryIndex() const noexcept { return historyIndex; }
    const std::vector<CommandInfo>& SuggestInfos() const noexcept { return suggestInfos; }
    bool SuggestListShown() const noexcept { return suggestShown; }
    int CaretCommandCount() const noexcept { return caretCommandCount; }
    std::string GetRendererSuggestString(const CommandInfo& info) const {
        return GetRendererSuggestString(info, caretCommandCount);
    }
    std::string GetRendererSuggestString(const CommandInfo& info, int caretCount) const;
    void OnClickSetCommandText(int index);
    static bool MatchInputText(std::string_view name, std::string_view input);

    // The frame-rate label's text ("FPS:60"); empty until the first sample.
    const std::string& FPSText() const noexcept { return fpsText; }
    int TotalFrame() const noexcept { return totalFrame; }

  private:
    // What the logging threads touch: shared with the log hook, so a line in flight outlives the controller.
    struct LogHook {
        std::atomic<bool> errorAutomaticOpen{false};
        std::atomic<bool> hasError{false};
        std::shared_ptr<LogQueue> queue;
    };

    void CreateView();
    void DestroyView();
    void ViewLayout();
    void ViewSetVisible();
    void ViewSetFocus();
    void ViewSetCommandText();
    void ViewUpdateSuggestList();
    void ViewSetFPS();
    bool CommandInputFocused() const;
    void FocusCommandInput();

    void RefreshFPS();
    void LogCommands();
    void CheckCommandInputKey();
    void SetHistoryCommand();
    void LoadHistoryCommands();
    void SaveHistoryCommands();
    void UpdateSuggestCommandView();
    BaseWindow* Window(WindowType type) const;

    struct Binding;
    // Defined with the view, so that this header needs neither the view's nor the binding's type.
    struct ViewDeleter {
        void operator()(ConsoleView* view) const;
        void operator()(Binding* binding) const;
    };

    std::shared_ptr<ISwitchTrigger> trigger;
    std::unique_ptr<ConsoleView, ViewDeleter> view;
    bool started = false;
    bool visible = false;
    std::shared_ptr<LogHook> logHook;
    Engine::LogCallback logHandler;
    std::unique_ptr<LogWindow> logWindow;
    std::unique_ptr<DeviceWindow> deviceWindow;
    std::unique_ptr<CustomWindow> customWindow;
    std::unique_ptr<Commander> commander;
    SwitchEventList switchEvent;

    std::string commandText;
    std::vector<CommandInfo> suggestInfos;
    bool suggestShown = false;
    std::optional<std::string> prevCommandText;
    CircularBuffer<std::string> historyCommands{HISTORY_CAPACITY};
    int historyIndex = -1;
    int caretCommandCount = 0;

    WindowType focusWindow = WindowType::Log;
    bool hasFocusWindow = false;
    int totalFrame = 0;
    int elapseFrame = 0;
    float elapseTime = 0;
    std::string fpsText;

    std::unique_ptr<Binding, ViewDeleter> binding;
};

}  // namespace Core::Log
