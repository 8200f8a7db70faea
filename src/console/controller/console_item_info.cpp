/*
 * Turns what a section's action supplies into text for a page. Formatting and Entries() both clear
 * the shared infoMap, run the action to fill it and read it back, so no line of an earlier fill
 * survives. Text() keeps the coloured form and OnRefresh() replaces it when the interval has
 * passed, while ToString() and Entries() run the action on each call and leave the kept text
 * alone.
 */
#include "console/controller/console_item_info.hpp"

namespace Core::Log {

void InfoMap::Set(std::string_view key, std::string value) {
    for (auto& [k, v] : entries) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    entries.emplace_back(std::string(key), std::move(value));
}

const std::string* InfoMap::Find(std::string_view key) const {
    for (const auto& [k, v] : entries)
        if (k == key) return &v;
    return nullptr;
}

ConsoleItemInfo::ConsoleItemInfo(std::string title, InfoAction actionInfo, bool expanded,
                                 float refreshInterval)
    : title(std::move(title)),
      actionInfo(std::move(actionInfo)),
      expanded(expanded),
      refreshInterval(refreshInterval) {}

const std::string& ConsoleItemInfo::Text() {
    if (!text) text = FormatText(true);
    return *text;
}

bool ConsoleItemInfo::OnRefresh(float deltaTime) {
    if (refreshInterval <= 0 || !expanded) return false;
    elapseTime += deltaTime;
    // The interval has to be exceeded, not just reached: with 3.0 and steps of 1.0 the fourth call
    // refreshes.
    if (!(elapseTime > refreshInterval)) return false;
    elapseTime = 0;
    text = FormatText(true);
    return true;
}

std::string ConsoleItemInfo::ToString() {
    return FormatText(false);
}

std::vector<std::pair<std::string, std::string>> ConsoleItemInfo::Entries() {
    infoMap.Clear();
    if (actionInfo) actionInfo(infoMap);
    return infoMap.Entries();
}

std::string ConsoleItemInfo::FormatText(bool addColor) {
    infoMap.Clear();
    if (actionInfo) actionInfo(infoMap);
    std::string out;
    for (const auto& [key, value] : infoMap.Entries()) {
        if (addColor) {
            out.append("<color=#8BDE00>").append(key).append(":</color>").append(value).append("\n");
        } else {
            out.append(key).append(":").append(value).append("\n");
        }
    }
    return out;
}

}  // namespace Core::Log
