#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/controller/base_window.hpp"
#include "console/controller/console_item_info.hpp"
#include "engine/node.hpp"
#include "engine/screen.hpp"
#include "window/input.hpp"

namespace Core::Log {

// The shared base of the device and custom pages: one row per section on the view's device list,
// each expandable and copyable, refreshed while expanded when it has an interval.
class ItemInfoWindow : public BaseWindow {
  public:
    ~ItemInfoWindow() override;
    void Start(ConsoleView* view) override;
    void OnShow() override;
    void OnHide() override;
    void OnUpdate(float deltaTime) override;

    const std::vector<std::shared_ptr<ConsoleItemInfo>>& Infos() const noexcept { return infos; }
    bool IsShown() const noexcept { return shown; }
    void OnClickExpandedItem(int index);
    void OnClickCopyItemText(int index);

  protected:
    virtual void OnStart() = 0;
    // Row changed: size and render again (when the list is this window's).
    void RefreshRow(int index);
    void RefreshCount();

    std::vector<std::shared_ptr<ConsoleItemInfo>> infos;
    float scrollRate = 0;
    bool started = false;
    bool shown = false;

  private:
    Engine::Vector2 OnDeviceItemSize(int index, Engine::Node* row);
    void OnDeviceItemRender(int index, Engine::Node* row);

    struct Binding;
    std::shared_ptr<Binding> binding;
};

// Seven sections of facts about this machine, the screen, graphics and input. A fact the platform
// cannot tell is left out rather than guessed.
class DeviceWindow : public ItemInfoWindow {
  public:
    // Where the scripting runtime's heap figures come from (the Lua host sets it); none leaves them out.
    using ScriptHeapProvider = Engine::Delegate<std::int64_t()>;
    static void SetScriptHeapProvider(ScriptHeapProvider provider);

    static std::string GetByteSizeText(std::int64_t size);
    static std::string GetBatteryLevelText(float batteryLevel);
    static std::string GetResolutionText(const Engine::Resolution& resolution);
    static std::string GetResolutionsText(const std::vector<Engine::Resolution>& resolutions);
    // "{px} px / {in:F2} in / {cm:F2} cm"; a dpi of 0 counts as 96.
    static std::string GetScreenPixelsText(int pixels, float dpi);
    static std::string GetCutoutsString(const std::vector<Engine::Rect>& cutouts);
    static std::string GetSleepTimeoutText(int sleepTimeout);
    static std::string GetShaderLevelText(int shaderLevel);
    static std::string GetAccelerationEventString(const Engine::AccelerationEvent& accelerationEvent);
    static std::string GetAccelerationEventsText(
        const std::vector<Engine::AccelerationEvent>& accelerationEvents);

    static void ProfilerInformation(InfoMap& map);
    static void ApplicationInformation(InfoMap& map);
    static void PathInformation(InfoMap& map);
    static void SystemInformation(InfoMap& map);
    static void ScreenInformation(InfoMap& map);
    static void GraphicsInformation(InfoMap& map);
    static void InputInformation(InfoMap& map);

  protected:
    void OnStart() override;
};

// The game's own information: a "User Information" section filled by the registered actions, then
// the sections the game adds.
class CustomWindow : public ItemInfoWindow, public IItemInfoDisplayable {
  public:
    static constexpr const char* UserInfoTitle = "User Information";

    void AddUserInfo(InfoAction action) override;
    void RemoveUserInfo(const InfoAction& action) override;
    void SetUserInfoRefreshInterval(float interval) override;
    void AddCustomItem(std::shared_ptr<ConsoleItemInfo> info) override;

    float UserInfoRefreshInterval() const noexcept { return userInfoRefreshInterval; }
    std::size_t UserInfoCount() const noexcept { return userInfoActions.size(); }

  protected:
    void OnStart() override;

  private:
    void CustomInformation(InfoMap& map);
    bool SetConsoleItemInfoInterval(const std::string& title, float interval);

    float userInfoRefreshInterval = 0;
    std::vector<InfoAction> userInfoActions;  // a set: no duplicates, in order added
    InfoMap appendMap;
};

}  // namespace Core::Log
