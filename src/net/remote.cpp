/*
 * Ties a connection, whose events arrive on completion threads, to callbacks that run on the main
 * thread. Initial wires the connection's events to a fresh inbox, and the inbox's drain later
 * hands each one to Deliver, which moves the state and then runs the matching callback. Sending
 * takes no such detour: Send frames the data and passes it straight to the connection. Connect
 * needs a connection joined by Initial, and after Dispose another Initial is needed first. The
 * connection and the inbox are set and cleared together, so code that has checked one may use the
 * other.
 */
#include "net/remote.hpp"

#include <fmt/format.h>

#include <exception>
#include <stdexcept>

#include "base/log.hpp"
#include "core/main_thread_caller.hpp"
#include "engine/runtime.hpp"
#include "net/remote_inbox.hpp"
#include "net/socket_error.hpp"

namespace Core::Net {

namespace {
constexpr std::size_t kDefaultMaxPending = std::size_t{8} << 20;
}

// The token is the only lasting strong reference, so weak copies held by queued work expire with
// the remote.
Remote::Remote(std::string name) : name(std::move(name)), token(std::make_shared<Remote*>(this)) {
    Subscribe();
}

Remote::~Remote() {
    token.reset();  // nothing is queued for a remote that is gone
    Dispose();
}

void Remote::Subscribe() {
    FrameEventProxy* proxy = FrameEventProxy::Instance();
    proxy->UpdateEvent().Add(Engine::Delegate<void(float)>::Bind(this, &Remote::Update));
    ticker = Engine::Handle<FrameEventProxy>(proxy);
}

// Read when an inbox is made, which then keeps the value: a changed setting takes effect at the
// next Initial.
std::size_t Remote::MaxPending() const {
    if (Engine::Runtime* runtime = Engine::Runtime::CurrentOrNull())
        return static_cast<std::size_t>(runtime->Options().settings.remoteMaxPendingBytes);
    return kDefaultMaxPending;
}

void Remote::Initial(std::shared_ptr<Connection> joinedConnection) {
    if (inbox) inbox->Detach();  // what the previous connection still reports is dropped
    inbox.reset();
    connection = std::move(joinedConnection);
    if (!connection) return;
    // Clearing the flag makes the task queued by Dispose do nothing, so it cannot end the new
    // connection's state. The old end is therefore applied here; a state left at Connected would
    // make the next Connect return early.
    if (disposed) {
        disposed = false;
        OnDisposedConnectionEnded();  // the disposed connection's end, at once
        Subscribe();
    }
    inbox = std::make_shared<RemoteInbox>(name, MaxPending(),
                                          Engine::Delegate<void(RemoteEvent&)>::Bind(this, &Remote::Deliver));
    // These run on completion threads (the time-out's connect result on the main thread): they only
    // queue. The connection is held weakly: it owns these handlers.
    std::weak_ptr<Connection> weakConnection = connection;
    // Each handler shares ownership of the inbox, so a late completion still has a valid object to
    // post to after the remote has let go of it; a detached inbox drops the event.
    connection->OnConnectEvent = [in = inbox](int code) { in->PostConnect(code); };
    connection->OnReceivedEvent = [in = inbox, weakConnection](std::span<const std::uint8_t> buffer,
                                                               int offset, int count) {
        if (auto self = weakConnection.lock())
            in->Received(buffer.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)),
                         *self);
    };
    connection->OnErrorEvent = [in = inbox](const std::string& error) { in->PostError(error); };
    connection->OnDisconnectEvent = [in = inbox] { in->PostDisconnect(); };
}

void Remote::Connect(const std::string& connectHost, int connectPort) {
    if (disposed) {
        Engine::Log::Warning(fmt::format("Connect on a disposed remote,name:{}", name));
        return;
    }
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
    // Copied so that a later SetFraming cannot change the prefix in mid-stream. The inbox gets the
    // same framing before the attempt starts, because bytes may then arrive on another thread.
    sendFraming = framing;
    inbox->BeginStream(framing);
    state = RemoteState::Connecting;
    // A port out of range or a host that does not resolve starts no attempt and so brings no result: the
    // connection has logged it, and the remote reports it as a failed connect, so that every Connect
    // gets one OnConnect.
    if (!connection->Connect(host, port)) {
        // Port 70000 gives 10022, an unresolved host on port 80 gives 11001. The result goes
        // through the inbox, so OnConnect does not run inside this call and the state stays
        // Connecting until delivery.
        const bool badPort = port < 0 || port > 65535;
        inbox->PostConnect(badPort ? SocketError::InvalidArgument : SocketError::HostNotFound);
    }
}

void Remote::Dispose() {
    // Detached before Disconnect, so the events that call raises are dropped.
    if (inbox) {
        inbox->Detach();
        inbox.reset();
    }
    if (connection) {
        connection->Disconnect();
        connection.reset();
        disposed = true;
        if (token && (state == RemoteState::Connecting || state == RemoteState::Connected)) {
            // No callback runs any more; the state still follows the connection's end, in the next late
            // phase as the connection's own events would.
            MainThreadCaller::Call(Engine::Delegate<void()>([weak = std::weak_ptr<Remote*>(token)] {
                // The lock fails if the remote was destroyed meanwhile, and the flag is false if
                // Initial has joined a new connection.
                if (auto self = weak.lock(); self && (*self)->disposed) (*self)->OnDisposedConnectionEnded();
            }));
        }
    }
    if (FrameEventProxy* proxy = ticker.Get()) {
        proxy->UpdateEvent().Remove(Engine::Delegate<void(float)>::Bind(this, &Remote::Update));
    }
    ticker = nullptr;
}

void Remote::OnDisposedConnectionEnded() {
    if (state == RemoteState::Connecting || state == RemoteState::Connected) state = RemoteState::Disconnect;
}

void Remote::SetFraming(std::string_view kind, std::optional<std::int64_t> maxMessage) {
    std::optional<Framing::Kind> parsed = Framing::ParseKind(kind);
    if (!parsed) {
        throw std::invalid_argument(fmt::format(
            "unknown framing \"{}\" for remote {} (use \"raw\", \"u16be\" or \"u32be\")", kind, name));
    }
    // A joined inbox keeps its own bound, so the limit is checked against that rather than the
    // current setting.
    const std::size_t bound = inbox ? inbox->MaxPending() : MaxPending();
    std::int64_t largest = maxMessage.value_or(
        static_cast<std::int64_t>(std::min(Framing::kDefaultMaxMessage, bound - RemoteInbox::kEventCost)));
    // The event cost is included so that a message of the largest size still fits an empty inbox:
    // a bound of 65536 allows 65472 bytes. The sign is tested before the cast, which would turn a
    // negative size into a huge one. Throwing here leaves the previous framing in place.
    if (largest < 0 || static_cast<std::uint64_t>(largest) + RemoteInbox::kEventCost > bound) {
        throw std::invalid_argument(fmt::format(
            "maxMessage {} for remote {} must be from 0 to {} (setting remoteMaxPendingBytes less {})",
            largest, name, bound - RemoteInbox::kEventCost, RemoteInbox::kEventCost));
    }
    framing = Framing{*parsed, static_cast<std::size_t>(largest)};
    if (state == RemoteState::Connecting || state == RemoteState::Connected) {
        Engine::Log::Warning(
            fmt::format("SetFraming while connected applies from the next Connect,name:{}", name));
    }
}

bool Remote::Send(std::string_view data) {
    if (!connection || state != RemoteState::Connected) return false;
    if (data.size() > sendFraming.LargestPrefixed()) {
        Engine::Log::Warning(fmt::format("Send error,name:{}: a message of {} bytes does not fit a {} prefix",
                                         name, data.size(), Framing::KindName(sendFraming.kind)));
        return false;
    }
    const std::size_t size = sendFraming.PrefixSize() + data.size();
    // The prefix counts too. With a bound of 8388608 and 8388000 bytes queued, a 606-byte u16be
    // message takes 608 and just fits; one byte more is refused without a log line.
    if (connection->QueuedSendBytes() + size > inbox->MaxPending()) return false;
    return connection->Send(sendFraming.Frame(data));
}

void Remote::Update(float deltaTime) {
    if (!connection) return;
    inbox->NewFrame();
    connection->Update(deltaTime);
}

// Exceptions stop here, so a throwing callback does not break off the inbox's drain and later
// events still arrive.
template <typename Callback, typename... Args>
void Remote::Run(const Callback& callback, Args&&... args) {
    if (!callback) return;
    try {
        callback(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
        Engine::Log::UnhandledException(e, "Remote callback");
    } catch (...) {
        Engine::Log::UnhandledUnknown("Remote callback");
    }
}

void Remote::Deliver(RemoteEvent& event) {
    // A callback may dispose or destroy this remote: each one is copied first, and nothing of the remote
    // is touched after it.
    switch (event.kind) {
        case RemoteEvent::Kind::Connect: {
            // The state moves before any callback runs, so OnConnect can already Send. Code 0
            // gives Connected, 10061 gives None.
            if (state == RemoteState::Connecting)
                state = event.code == 0 ? RemoteState::Connected : RemoteState::None;
            auto callback = OnConnect;
            // A listener of the event below may dispose or destroy the remote, so only locals are
            // used afterwards. The running drain can keep the inbox alive, which is why Attached
            // is checked as well as the lock.
            std::weak_ptr<RemoteInbox> alive = inbox;
            connectResultEvent.Invoke(event.code);
            if (auto still = alive.lock(); still && still->Attached()) Run(callback, event.code);
            break;
        }
        case RemoteEvent::Kind::Receive: {
            auto callback = OnReceive;
            Run(callback, event.text);
            break;
        }
        case RemoteEvent::Kind::Error: {
            auto callback = OnError;
            Run(callback, event.text);
            break;
        }
        case RemoteEvent::Kind::Disconnect: {
            // Only an established connection moves to Disconnect; after a failed connect the state
            // stays None.
            if (state == RemoteState::Connected) state = RemoteState::Disconnect;
            auto callback = OnDisconnect;
            Run(callback);
            break;
        }
    }
}

}  // namespace Core::Net
