/*
 * Exposes the connection layer to Lua. Scripts reach the RemoteManager through its singleton, have
 * it create a connection, and pass that to a Remote, which they then drive by its own methods.
 */
#include "lua/script_api.hpp"
#include "luabind/class_builder.hpp"
#include "net/connection.hpp"
#include "net/remote.hpp"
#include "net/remote_manager.hpp"
#include "net/tcp_connection.hpp"

namespace Core::Lua {

void BindNetApi(LuaBind::LuaState& state) {
    using LuaBind::ClassBuilder;
    using Net::RemoteManager;
    ClassBuilder<Singleton<RemoteManager>>(state, "Core", "Singleton_Core_Net_RemoteManager")
        .Function<&Singleton<RemoteManager>::GetInstance>("GetInstance")
        .Property<&Singleton<RemoteManager>::Instance>("Instance");
    ClassBuilder<RemoteManager>(state, "Core.Net", "RemoteManager")
        .Base<Singleton<RemoteManager>>()
        .Method<&RemoteManager::Register>("Register")
        .Method<&RemoteManager::Get>("Get")
        .Method<&RemoteManager::UnRegister>("UnRegister")
        .Method<&RemoteManager::CreateConnection>("CreateConnection");
    // Connections are handed from CreateConnection to Remote:Initial; they have no Lua members.
    ClassBuilder<Net::Connection>(state, "Core.Net", "Connection");
    // Names Connection as the base, so that class is bound first, just above.
    ClassBuilder<Net::TcpConnection>(state, "Core.Net", "TcpConnection").Base<Net::Connection>();
    // Scripts construct a Remote from one string. Name and State are each bound with a single
    // member and no separate setter.
    ClassBuilder<Net::Remote>(state, "Core.Net", "Remote")
        .Constructor<std::string>()
        .Method<&Net::Remote::Initial>("Initial")
        .Method<&Net::Remote::Connect>("Connect")
        .Method<&Net::Remote::Dispose>("Dispose")
        .Property<&Net::Remote::Name>("Name")
        .Property<&Net::Remote::State>("State");
}

}  // namespace Core::Lua
