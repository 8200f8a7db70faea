#include "net/connection.hpp"

#include <fmt/format.h>
#include <asio/ip/tcp.hpp>

#include "base/exceptions.hpp"
#include "base/log.hpp"
#include "net/completion_threads.hpp"

namespace Core::Net {

bool Connection::Connect(const std::string& host, int port) {
    // Completions hold the connection weakly; without an owner they could never reach it.
    if (weak_from_this().expired()) {
        throw Engine::InvalidOperationException(
            "A connection must be owned by a std::shared_ptr to connect.");
    }
    SocketState current = state.Load();
    if (current == SocketState::Connecting || current == SocketState::Connected) return true;
    // An out-of-range port would be cut to 16 bits and reach some other service.
    if (port < 0 || port > 65535) {
        Engine::Log::Error(fmt::format("Connect port error,host:{},port:{}", host, port));
        return false;
    }
    asio::ip::address address;
    if (!TryParseHost(host, address)) return false;
    // Connecting first, so that a connect that completes at once is not overwritten.
    state.BeginAttempt();
    StartConnect(address, port);
    return true;
}

bool Connection::Send(Bytes bytes) {
    if (!bytes || bytes->empty() || state.Load() != SocketState::Connected) return false;
    int length = static_cast<int>(bytes->size());
    OnSend(std::move(bytes), 0, length);
    return true;
}

bool Connection::Send(std::vector<std::uint8_t> bytes) {
    if (bytes.empty()) return false;
    return Send(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)));
}

void Connection::OnError(const std::string& error) {
    Raise(OnErrorEvent, error);
}

bool Connection::TryParseHost(const std::string& host, asio::ip::address& address) {
    std::error_code literal;
    address = asio::ip::make_address(host, literal);
    if (!literal) return true;
    try {
        // Blocking, on the calling thread; the first address as the resolver returns them.
        asio::ip::tcp::resolver resolver(CompletionThreads::Context());
        auto results = resolver.resolve(host, "");
        if (results.empty()) return false;
        address = results.begin()->endpoint().address();
        return true;
    } catch (const std::exception& e) {
        Engine::Log::Error(fmt::format("TryParseHost error,host:{},errorMsg:{}", host, e.what()));
        return false;
    }
}

void Connection::ReportHandlerException(const std::exception* e) {
    if (e) {
        Engine::Log::UnhandledException(*e, "Connection event");
    } else {
        Engine::Log::UnhandledUnknown("Connection event");
    }
}

}  // namespace Core::Net
