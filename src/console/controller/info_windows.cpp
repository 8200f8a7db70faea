#include "console/controller/info_windows.hpp"

#include <algorithm>

#include "window/clipboard.hpp"

namespace Core::Log {

// ---- ItemInfoWindow: the model side (the list side is in info_windows_view.cpp) ----

void ItemInfoWindow::OnUpdate(float deltaTime) {
    for (std::size_t k = 0; k < infos.size(); ++k)
        if (infos[k]->OnRefresh(deltaTime)) RefreshRow(static_cast<int>(k));
}

void ItemInfoWindow::OnClickExpandedItem(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= infos.size()) return;
    infos[index]->Expanded(!infos[index]->Expanded());
    RefreshRow(index);
}

void ItemInfoWindow::OnClickCopyItemText(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= infos.size()) return;
    Engine::Clipboard::SetText(infos[index]->ToString());
}

// ---- CustomWindow ----

void CustomWindow::OnStart() {
    appendMap.Clear();
    // Goes to the front, so sections added before the start come after it. The interval set up to
    // now is handed over here.
    infos.insert(infos.begin(), std::make_shared<ConsoleItemInfo>(
                                    UserInfoTitle, InfoAction::Bind(this, &CustomWindow::CustomInformation),
                                    true, userInfoRefreshInterval));
}

void CustomWindow::CustomInformation(InfoMap& map) {
    // A snapshot: an action may add or remove actions while it runs.
    const std::vector<InfoAction> actions = userInfoActions;
    for (const InfoAction& action : actions) {
        // Each action starts from an empty map and cannot see what earlier actions wrote.
        appendMap.Clear();
        action(appendMap);
        for (const auto& [key, value] : appendMap.Entries())
            map.Set(key, value);
    }
    if (map.Empty()) map.Set("Tip:", "You can add user data to display here");
}

void CustomWindow::AddUserInfo(InfoAction action) {
    if (!action) return;
    if (std::find(userInfoActions.begin(), userInfoActions.end(), action) == userInfoActions.end())
        userInfoActions.push_back(std::move(action));
}

void CustomWindow::RemoveUserInfo(const InfoAction& action) {
    auto it = std::find(userInfoActions.begin(), userInfoActions.end(), action);
    if (it != userInfoActions.end()) userInfoActions.erase(it);
}

void CustomWindow::SetUserInfoRefreshInterval(float interval) {
    if (interval == userInfoRefreshInterval) return;
    userInfoRefreshInterval = interval;
    // Before OnStart the section does not exist and this finds nothing; the stored value is then
    // used when the section is built.
    SetConsoleItemInfoInterval(UserInfoTitle, interval);
}

bool CustomWindow::SetConsoleItemInfoInterval(const std::string& title, float interval) {
    for (auto& info : infos) {
        if (info->Title() == title) {
            info->RefreshInterval(interval);
            return true;
        }
    }
    return false;
}

void CustomWindow::AddCustomItem(std::shared_ptr<ConsoleItemInfo> info) {
    if (!info) return;
    for (const auto& existing : infos)
        if (*existing == *info) return;
    infos.push_back(std::move(info));
    // When hidden, nothing is lost: OnShow sets the count from the vector.
    if (shown) RefreshCount();
}

}  // namespace Core::Log
