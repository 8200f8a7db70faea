#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "console/commander.hpp"
#include "console/controller/console_controller.hpp"
#include "console/controller/console_item_info.hpp"
#include "console/switch_trigger.hpp"

namespace Core {

// The developer console's entry point for the rest of the host and for the scripts. It decides from
// the configuration whether the console runs, owns the one controller while it does, and forwards
// command registration, custom information and the visibility event to it. Every forwarder does
// nothing while no console runs. Main thread only.
class Console {
  public:
    // The configuration, read from a JSON object whose keys are the field names.
    struct ConsoleInfo {
        bool startup = false;               // run even in a build that is not a debug build
        std::int32_t maxLogNum = 0;         // log capacity; 0 or less means 1000
        bool errorAutomaticOpen = false;    // open by itself when an error is logged
        std::string switchTriggerType;      // stored; nothing uses it
        float userInfoRefreshInterval = 0;  // seconds, for the custom page's user information
    };
    static constexpr const char* CONFIG_RESOURCE = "Log/Console";
    static constexpr int DEFAULT_MAX_LOG_NUM = 1000;

    // Reads a configuration; absent keys keep their zero value. Throws std::invalid_argument naming
    // the key (or the JSON error's position) for malformed text or a value of the wrong type.
    static ConsoleInfo ParseInfo(std::string_view jsonText);

    // A debug build, or a configuration with "startup" true.
    static bool IsEnable();
    static bool Visible();
    static Log::Commander* GetCommand();
    static Log::ConsoleController* Controller() noexcept;
    static const ConsoleInfo& Info() noexcept;

    // Configures and starts the console; empty text changes nothing. `withView` false runs it without
    // a screen (tests).
    static void Startup(std::string_view jsonText, std::shared_ptr<Log::ISwitchTrigger> trigger,
                        bool withView = true);
    // With the text of the built-in resource "Log/Console" (missing counts as empty).
    static void Startup(std::shared_ptr<Log::ISwitchTrigger> trigger);
    // A debug build: with a new default switch trigger. Any other build: nothing.
    static void Startup();
    static void Shutdown();
    // For a game restarted in place: keeps the log of the running console for the next console that
    // starts, which then shows `systemLine` after it as a System line.
    static void KeepLogForRestart(std::string systemLine);

    // A reader of the console from outside it (the remote console) attaches here: it is told, on the
    // main thread, of each controller once it has started and with none just before it goes. Setting
    // a listener while a console runs tells it of that console at once. One listener; none removes it.
    using ControllerListener = std::function<void(Log::ConsoleController*)>;
    static void SetControllerListener(ControllerListener listener);

    // Command registration, forwarded to the running console's registry.
    template <typename... A>
    static void AddCommand(const std::string& command, const std::string& annotate, A&&... args) {
        if (auto* c = GetCommand()) c->AddCommand(command, annotate, std::forward<A>(args)...);
    }
    template <typename F>
    static void RemoveCommand(const std::string& command, F&& callback) {
        if (auto* c = GetCommand()) c->RemoveCommand(command, std::forward<F>(callback));
    }
    template <typename T>
    static void AddInstanceCommand(const std::string& command, const std::string& annotate,
                                   std::string_view methodName, T* instance) {
        if (auto* c = GetCommand()) c->AddInstanceCommand(command, annotate, methodName, instance);
    }
    template <typename T>
    static void AddInstanceCommands(T* instance) {
        if (auto* c = GetCommand()) c->AddInstanceCommands(instance);
    }
    static void AddStaticCommand(const std::string& command, const std::string& annotate,
                                 std::string_view methodName, const ConsoleClassInfo* type) {
        if (auto* c = GetCommand()) c->AddStaticCommand(command, annotate, methodName, type);
    }
    static void AddStaticCommands(const ConsoleClassInfo* type) {
        if (auto* c = GetCommand()) c->AddStaticCommands(type);
    }
    static void AddStaticCommands(const ConsoleModule& module) {
        if (auto* c = GetCommand()) c->AddStaticCommands(module);
    }
    template <typename T>
    static void RemoveInstanceCommand(const std::string& command, std::string_view methodName, T* instance) {
        if (auto* c = GetCommand()) c->RemoveInstanceCommand(command, methodName, instance);
    }
    static void RemoveStaticCommand(const std::string& command, std::string_view methodName,
                                    const ConsoleClassInfo* type) {
        if (auto* c = GetCommand()) c->RemoveStaticCommand(command, methodName, type);
    }
    template <typename T>
    static void RemoveInstanceCommands(T* instance) {
        if (auto* c = GetCommand()) c->RemoveInstanceCommands(instance);
    }
    static void RemoveStaticCommands(const ConsoleClassInfo* type) {
        if (auto* c = GetCommand()) c->RemoveStaticCommands(type);
    }
    static void RemoveStaticCommands(const ConsoleModule& module) {
        if (auto* c = GetCommand()) c->RemoveStaticCommands(module);
    }

    // The custom page, forwarded.
    static void AddUserInfo(Log::InfoAction action);
    static void RemoveUserInfo(const Log::InfoAction& action);
    static void AddCustomItem(std::shared_ptr<Log::ConsoleItemInfo> info);

    // The visibility event of the running controller. With none running, a handler added is dropped.
    class SwitchEventProxy {
      public:
        using Handler = Log::SwitchEventList::Handler;
        void Add(Handler handler) const;
        void Remove(const Handler& handler) const;
    };
    static SwitchEventProxy& SwitchEvent();

  private:
    static void OnLateUpdate();
};

}  // namespace Core
