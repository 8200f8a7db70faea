/*
 * Ties a connection to the frame tick and to the main thread. Initial hooks the connection's
 * events, Connect starts an attempt, and Update passes each frame's time on. Results come back
 * through MainThreadCaller and are applied only while the remote exists and its epoch still equals
 * `joined`. Initial and Dispose both raise that number, which cuts off whatever an earlier
 * connection has queued.
 */
#include "net/remote.hpp"

#include <fmt/format.h>

#include "core/main_thread_caller.hpp"
#include "engine/log.hpp"

namespace Core::Net {

Remote::Remote(std::string name) : name(std::move(name)), token(std::make_shared<Remote*>(this)) {
    FrameEventProxy* proxy = FrameEventProxy::Instance();
    proxy->UpdateEvent().Add(Engine::Delegate<void(float)>::Bind(this, &Remote::Update));
    ticker = Engine::Handle<FrameEventProxy>(proxy);
}

Remote::~Remote() {
    Dispose();
}

void Remote::Initial(std::shared_ptr<Connection> joinedConnection) {
    connection = std::move(joinedConnection);
    // Raised even for a null connection. If the first Initial gave its handlers epoch 1, a second
    // one makes `joined` 2, and a result still queued with 1 is dropped.
    std::uint32_t epoch = ++joined;
    if (!connection) return;
    // These run on completion threads: they only queue, and the queued work checks the token first.
    std::weak_ptr<Remote*> weak = token;
    connection->OnConnectEvent = [weak, epoch](int code) {
        MainThreadCaller::Call<int>(Engine::Delegate<void(int)>([weak, epoch](int result) {
                                        if (auto self = weak.lock()) (*self)->OnConnectResult(epoch, result);
                                    }),
                                    code);
    };
    connection->OnDisconnectEvent = [weak, epoch] {
        MainThreadCaller::Call(Engine::Delegate<void()>([weak, epoch] {
            if (auto self = weak.lock()) (*self)->OnDisconnected(epoch);
        }));
    };
}

void Remote::Connect(const std::string& connectHost, int connectPort) {
    // Checked before the address is stored, so a call during a live attempt leaves host and port
    // as they were.
    if (state == RemoteState::Connecting || state == RemoteState::Connected) return;
    host = connectHost;
    port = connectPort;
    if (host.empty() || port == 0) {
        Engine::Log::Warning(fmt::format("Connect address error,host:{},port:{}", host, port));
        return;
    }
    if (!connection) {
        Engine::Log::Warning(fmt::format("Connect without connection,name:{}", name));
        return;
    }
    // Set before the call, because OnConnectResult changes the state only when it finds
    // Connecting.
    state = RemoteState::Connecting;
    // A host that does not resolve starts no attempt and so brings no result; the connection has logged
    // it, and the remote may be connected again.
    if (!connection->Connect(host, port)) state = RemoteState::Disconnect;
}

void Remote::Dispose() {
    ++joined;  // results of the dropped connection still queued are ignored
    if (connection) {
        // The disconnect event this may raise carries the old epoch, so it does not change the
        // state.
        connection->Disconnect();
        connection.reset();
    }
    // The handle is cleared below, so the destructor's call after an explicit Dispose finds no
    // proxy and removes nothing.
    if (FrameEventProxy* proxy = ticker.Get()) {
        proxy->UpdateEvent().Remove(Engine::Delegate<void(float)>::Bind(this, &Remote::Update));
    }
    ticker = nullptr;
}

void Remote::Update(float deltaTime) {
    if (connection) connection->Update(deltaTime);
}

void Remote::OnConnectResult(std::uint32_t epoch, int code) {
    if (epoch != joined) return;
    // A result that finds another state leaves it alone, but listeners are still told the code.
    if (state == RemoteState::Connecting)
        state = code == 0 ? RemoteState::Connected : RemoteState::Disconnect;
    connectResultEvent.Invoke(code);
}

void Remote::OnDisconnected(std::uint32_t epoch) {
    if (epoch != joined) return;
    // While Connecting, the outcome is left to the connect result.
    if (state == RemoteState::Connected) state = RemoteState::Disconnect;
}

}  // namespace Core::Net
