#include "console/controller/console.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <vector>

#include "base/profiler.hpp"
#include "console/switch_trigger_default.hpp"
#include "content/resources.hpp"
#include "core/frame_event_proxy.hpp"
#include "engine/application.hpp"
#include "engine/runtime.hpp"

namespace Core {

namespace {

struct ConsoleState {
    std::unique_ptr<Log::ConsoleController> ctrl;
    Console::ConsoleInfo info;
    bool attached = false;
    // What KeepLogForRestart kept for the next console.
    std::vector<Log::LogInfo> keptLogs;
    std::optional<std::string> keptLine;
    Console::ControllerListener listener;
};

// Built on first use, so a call made during the initialisation of another static object still
// finds a constructed state.
ConsoleState& State() {
    static ConsoleState state;
    return state;
}

// An absent key and an explicit null both leave the field at its default. A conversion error is
// rethrown as std::invalid_argument with the key and the JSON type found.
template <typename T>
void ReadField(const nlohmann::json& object, const char* key, T& field) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    try {
        field = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        throw std::invalid_argument(std::string("console configuration: \"") + key + "\" is " +
                                    it->type_name() + ", not the expected type");
    }
}

}  // namespace

Console::ConsoleInfo Console::ParseInfo(std::string_view jsonText) {
    nlohmann::json object;
    try {
        object = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::exception& e) {
        throw std::invalid_argument(std::string("console configuration: ") + e.what());
    }
    if (!object.is_object()) throw std::invalid_argument("console configuration: not a JSON object");
    ConsoleInfo info;
    ReadField(object, "startup", info.startup);
    // The JSON library would quietly turn 12.5 into 12, so a fractional number is refused before
    // ReadField sees it. That includes 1000.0, which is parsed as a float.
    if (auto it = object.find("maxLogNum"); it != object.end() && it->is_number_float())
        throw std::invalid_argument("console configuration: \"maxLogNum\" is not a whole number");
    ReadField(object, "maxLogNum", info.maxLogNum);
    ReadField(object, "errorAutomaticOpen", info.errorAutomaticOpen);
    ReadField(object, "switchTriggerType", info.switchTriggerType);
    ReadField(object, "userInfoRefreshInterval", info.userInfoRefreshInterval);
    return info;
}

bool Console::IsEnable() {
    return Engine::Application::IsDebugBuild() || State().info.startup;
}

bool Console::Visible() {
    return State().ctrl && State().ctrl->Visible();
}

Log::Commander* Console::GetCommand() {
    return State().ctrl ? &State().ctrl->GetCommander() : nullptr;
}

Log::ConsoleController* Console::Controller() noexcept {
    return State().ctrl.get();
}

const Console::ConsoleInfo& Console::Info() noexcept {
    return State().info;
}

void Console::OnLateUpdate() {
    KESTRUNE_PROFILE_SCOPE("Console controller");
    if (State().ctrl) State().ctrl->Update();
}

void Console::Startup(std::string_view jsonText, std::shared_ptr<Log::ISwitchTrigger> trigger,
                      bool withView) {
    if (jsonText.empty()) return;
    KESTRUNE_PROFILE_SCOPE("Console start-up");
    ConsoleInfo info = ParseInfo(jsonText);  // a malformed text leaves everything as it was
    ConsoleState& state = State();
    state.info = info;
    if (!Engine::Application::IsDebugBuild() && !info.startup) {
        Shutdown();
        return;
    }
    const bool created = !state.ctrl;
    if (created) {
        state.ctrl = std::make_unique<Log::ConsoleController>(info.maxLogNum > 0 ? info.maxLogNum
                                                                                 : DEFAULT_MAX_LOG_NUM);
        FrameEventProxy::Instance()->LateUpdateEvent().Add(&Console::OnLateUpdate);
        state.attached = true;
        // The console ends with the engine that runs it: by then the proxy's node is gone already.
        if (Engine::Runtime* runtime = Engine::Runtime::CurrentOrNull()) {
            runtime->AddShutdownCallback([] {
                State().attached = false;
                Shutdown();
            });
        }
    }
    state.ctrl->ErrorAutomaticOpen(info.errorAutomaticOpen);
    state.ctrl->Trigger(std::move(trigger));
    state.ctrl->GetCustomWindow().SetUserInfoRefreshInterval(info.userInfoRefreshInterval);
    state.ctrl->Start(withView);
    if (created && state.keptLine) {
        state.ctrl->GetLogWindow().Restore(std::move(state.keptLogs));
        state.keptLogs.clear();
    }
    // A reader outside (the remote console) attaches after the kept lines, which it showed already.
    if (created && state.listener) state.listener(state.ctrl.get());
    if (created && state.keptLine) {
        state.ctrl->GetLogWindow().SystemPrint(*state.keptLine);
        state.keptLine.reset();
    }
}

void Console::KeepLogForRestart(std::string systemLine) {
    ConsoleState& state = State();
    state.keptLogs.clear();
    if (state.ctrl) {
        Log::LogWindow& window = state.ctrl->GetLogWindow();
        window.DrainThreadLogs();
        for (const auto& log : window.AllLogs())
            state.keptLogs.push_back(log);
    }
    state.keptLine = std::move(systemLine);
}

void Console::Startup(std::shared_ptr<Log::ISwitchTrigger> trigger) {
    Startup(Engine::Resources::LoadText(CONFIG_RESOURCE).value_or(std::string()), std::move(trigger));
}

void Console::Startup() {
    if (Engine::Application::IsDebugBuild()) Startup(std::make_shared<Log::DefaultSwitchTrigger>());
}

void Console::Shutdown() {
    ConsoleState& state = State();
    if (!state.ctrl) return;
    if (state.listener) state.listener(nullptr);
    if (state.attached) {
        if (Engine::Runtime::CurrentOrNull())
            FrameEventProxy::Instance()->LateUpdateEvent().Remove(&Console::OnLateUpdate);
        state.attached = false;
    }
    state.ctrl->Dispose();
    state.ctrl.reset();
}

void Console::SetControllerListener(ControllerListener listener) {
    ConsoleState& state = State();
    state.listener = std::move(listener);
    if (state.listener && state.ctrl) state.listener(state.ctrl.get());
}

void Console::AddUserInfo(Log::InfoAction action) {
    if (State().ctrl) State().ctrl->GetCustomDisplay()->AddUserInfo(std::move(action));
}

void Console::RemoveUserInfo(const Log::InfoAction& action) {
    if (State().ctrl) State().ctrl->GetCustomDisplay()->RemoveUserInfo(action);
}

void Console::AddCustomItem(std::shared_ptr<Log::ConsoleItemInfo> info) {
    if (State().ctrl) State().ctrl->GetCustomDisplay()->AddCustomItem(std::move(info));
}

// The proxy holds no handlers itself; they live in the current controller and go away with it.
// After a Shutdown and a new Startup they have to be added again.
Console::SwitchEventProxy& Console::SwitchEvent() {
    static SwitchEventProxy proxy;
    return proxy;
}

void Console::SwitchEventProxy::Add(Handler handler) const {
    if (State().ctrl) State().ctrl->SwitchEvent().Add(std::move(handler));
}

void Console::SwitchEventProxy::Remove(const Handler& handler) const {
    if (State().ctrl) State().ctrl->SwitchEvent().Remove(handler);
}

}  // namespace Core
