#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/delegate.hpp"

namespace Core::Log {

// Text keys with text values, in insertion order; setting a key again replaces its value in place.
class InfoMap {
  public:
    void Set(std::string_view key, std::string value);
    // The value of `key`, or nullptr.
    const std::string* Find(std::string_view key) const;
    void Clear() noexcept { entries.clear(); }
    bool Empty() const noexcept { return entries.empty(); }
    std::size_t Size() const noexcept { return entries.size(); }
    const std::vector<std::pair<std::string, std::string>>& Entries() const noexcept { return entries; }

  private:
    std::vector<std::pair<std::string, std::string>> entries;
};

// Fills a map with a section's lines.
using InfoAction = Engine::Delegate<void(InfoMap&)>;

// A titled section of key:value lines on an information page. The title is its identity.
class ConsoleItemInfo {
  public:
    ConsoleItemInfo(std::string title, InfoAction actionInfo, bool expanded = false,
                    float refreshInterval = 0);

    const std::string& Title() const noexcept { return title; }
    bool Expanded() const noexcept { return expanded; }
    void Expanded(bool value) noexcept { expanded = value; }
    float RefreshInterval() const noexcept { return refreshInterval; }
    void RefreshInterval(float value) noexcept { refreshInterval = value; }

    // The coloured text, formatted the first time it is asked for. Errors of the action pass on.
    const std::string& Text();
    // Adds `deltaTime` while expanded with an interval; true (with the text formatted again) once the
    // time since the last refresh exceeds the interval.
    bool OnRefresh(float deltaTime);
    // The uncoloured lines, "{key}:{value}" each followed by a line break.
    std::string ToString();
    // The section's entries as its action fills them now. Errors of the action pass on.
    std::vector<std::pair<std::string, std::string>> Entries();

    friend bool operator==(const ConsoleItemInfo& a, const ConsoleItemInfo& b) { return a.title == b.title; }

  private:
    std::string FormatText(bool addColor);

    InfoMap infoMap;
    std::string title;
    InfoAction actionInfo;
    bool expanded;
    float refreshInterval;
    float elapseTime = 0;
    std::optional<std::string> text;
};

// What the custom page offers the rest of the host.
class IItemInfoDisplayable {
  public:
    virtual ~IItemInfoDisplayable() = default;
    virtual void AddUserInfo(InfoAction action) = 0;
    virtual void RemoveUserInfo(const InfoAction& action) = 0;
    virtual void SetUserInfoRefreshInterval(float interval) = 0;
    virtual void AddCustomItem(std::shared_ptr<ConsoleItemInfo> info) = 0;
};

}  // namespace Core::Log
