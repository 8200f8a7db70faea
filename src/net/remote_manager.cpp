/*
 * Keeps one shared Remote per name. Register creates and joins a remote on first use and returns
 * the same one afterwards, until UnRegister removes it from the map and shuts it down.
 */
#include "net/remote_manager.hpp"

namespace Core::Net {

void RemoteManager::OnInitial() {
    // Starts with an empty map; remotes held by the previous map are released, not disposed
    // explicitly.
    remoteMap = std::make_unique<std::unordered_map<std::string, std::shared_ptr<Remote>>>();
}

std::shared_ptr<Remote> RemoteManager::Register(const std::string& name) {
    if (auto found = remoteMap->find(name); found != remoteMap->end()) return found->second;
    auto remote = std::make_shared<Remote>(name);
    remote->Initial(std::make_shared<TcpConnection>());
    remoteMap->emplace(name, remote);
    return remote;
}

std::shared_ptr<Remote> RemoteManager::Get(const std::string& name) const {
    auto found = remoteMap->find(name);
    return found == remoteMap->end() ? nullptr : found->second;
}

void RemoteManager::UnRegister(const std::string& name) {
    auto found = remoteMap->find(name);
    if (found == remoteMap->end()) return;
    // Moved out first, so the remote outlives its map entry and can still be disposed.
    std::shared_ptr<Remote> remote = std::move(found->second);
    remoteMap->erase(found);
    // Called explicitly because other holders of the pointer may delay the destructor.
    remote->Dispose();
}

std::shared_ptr<TcpConnection> RemoteManager::CreateConnection(const std::string& host, int port) {
    return std::make_shared<TcpConnection>();
}

}  // namespace Core::Net
