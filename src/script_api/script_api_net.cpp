#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "lua/lua_helper.hpp"
#include "script_api/script_api.hpp"

#include "luabind/class_builder.hpp"
#include "net/connection.hpp"
#include "net/remote.hpp"
#include "net/remote_manager.hpp"
#include "net/tcp_connection.hpp"

namespace Core::Lua {

namespace {

// The base's New makes a manager of its own, as the derived class's does.
std::shared_ptr<Net::RemoteManager> NewRemoteManager() {
    return std::make_shared<Net::RemoteManager>();
}

}  // namespace

namespace {

// A nil host is an invalid address, which Connect reports with its warning.
void ConnectRemote(Net::Remote& remote, std::optional<std::string> host, int port) {
    remote.Connect(host.value_or(std::string()), port);
}

// The callbacks are set as a function and an optional table passed to it first, the way the delegate
// factory makes them; nil clears one.
template <auto Member>
void SetCallback(Net::Remote& remote, const LuaBind::LuaFunction& func, const LuaBind::LuaTable& self) {
    using Callback = std::remove_reference_t<decltype(remote.*Member)>;
    remote.*Member = LuaHelper::CreateLuaDelegate<Callback>(func, self);
}

}  // namespace

void BindNetApi(LuaBind::LuaState& state) {
    using LuaBind::ClassBuilder;
    using Net::RemoteManager;
    ClassBuilder<Singleton<RemoteManager>>(state, "Core", "Singleton_Core_Net_RemoteManager")
        .Function<&Singleton<RemoteManager>::GetInstance>("GetInstance")
        .Property<&Singleton<RemoteManager>::Instance>("Instance")
        .Function<&NewRemoteManager>("New");
    // New makes a registry of its own; the shared one is Instance.
    ClassBuilder<RemoteManager>(state, "Core.Net", "RemoteManager")
        .Base<Singleton<RemoteManager>>()
        .Constructor<>()
        .Method<&RemoteManager::Register>("Register")
        .Params("name")
        .Method<&RemoteManager::Get>("Get")
        .Params("name")
        .Method<&RemoteManager::UnRegister>("UnRegister")
        .Params("name")
        .Method<&RemoteManager::CreateConnection>("CreateConnection")
        .Params("host, port");
    // Connections are handed from CreateConnection to Remote:Initial; they have no Lua members.
    ClassBuilder<Net::Connection>(state, "Core.Net", "Connection");
    ClassBuilder<Net::TcpConnection>(state, "Core.Net", "TcpConnection").Base<Net::Connection>();
    ClassBuilder<Net::Remote>(state, "Core.Net", "Remote")
        .Constructor<std::string>()
        .Params("name")
        .Method<&Net::Remote::Initial>("Initial")
        .Params("connection")
        .Method<&ConnectRemote>("Connect")
        .Params("host, port")
        .Method<&Net::Remote::Dispose>("Dispose")
        .Method<&Net::Remote::Send>("Send")
        .Params("data")
        .Doc(
            "Sends a message (a string of bytes, copied) with the framing's prefix; false when not "
            "connected, "
            "when the prefix cannot announce its size or when remoteMaxPendingBytes wait to be written.")
        .Method<&Net::Remote::SetFraming>("SetFraming")
        .Params("kind: \"raw\"|\"u16be\"|\"u32be\", maxMessage")
        .Doc(
            "The framing from the next Connect: raw arrivals, or a big-endian length prefix of 2 or 4 bytes; "
            "a longer message from the peer (default 1 MiB) ends the connection with an error.")
        .Method<&SetCallback<&Net::Remote::OnConnect>>("OnConnect")
        .Params("func: fun(code: integer), owner")
        .Doc(
            "Runs func with each connect result: 0, or a socket error code (10061 refused, 10060 timed out). "
            "Callbacks run in the late phase, in order; with owner it is passed first; nil clears.")
        .Method<&SetCallback<&Net::Remote::OnReceive>>("OnReceive")
        .Params("func: fun(data: string), owner")
        .Doc("Runs func with each whole message (raw: each arrival).")
        .Method<&SetCallback<&Net::Remote::OnError>>("OnError")
        .Params("func: fun(text: string), owner")
        .Doc("Runs func with each error text (\"Success\" when the peer closed the connection).")
        .Method<&SetCallback<&Net::Remote::OnDisconnect>>("OnDisconnect")
        .Params("func: fun(), owner")
        .Doc("Runs func when an established connection has ended; Connect may be called again.")
        .Property<&Net::Remote::Name>("Name")
        .Property<&Net::Remote::State>("State");
}

}  // namespace Core::Lua
