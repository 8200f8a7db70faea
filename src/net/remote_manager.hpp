#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "core/singleton.hpp"
#include "net/remote.hpp"
#include "net/tcp_connection.hpp"

namespace Core::Net {

// The process-wide registry of remotes by name. Main thread only; not locked.
class RemoteManager : public Singleton<RemoteManager> {
  public:
    // Public, as the singleton base asks; the one shared instance is Instance().
    RemoteManager() = default;
    // The remote registered under `name`, or a new one joined to a new TcpConnection and registered.
    std::shared_ptr<Remote> Register(const std::string& name);
    // The registered remote, or nullptr.
    std::shared_ptr<Remote> Get(const std::string& name) const;
    // Disposes and forgets the remote registered under `name`; an unknown name does nothing.
    void UnRegister(const std::string& name);
    // A new, unconnected connection; the arguments are not used. Join it to a remote with Initial.
    std::shared_ptr<TcpConnection> CreateConnection(const std::string& host, int port);

  protected:
    void OnInitial() override;

  private:
    friend class Singleton<RemoteManager>;

    // Made here too, so a manager created with New (not through GetInstance) works.
    std::unique_ptr<std::unordered_map<std::string, std::shared_ptr<Remote>>> remoteMap =
        std::make_unique<std::unordered_map<std::string, std::shared_ptr<Remote>>>();
};

}  // namespace Core::Net
