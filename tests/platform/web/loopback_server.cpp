/*
 * Provides local TCP and HTTP peers on the loopback interface, each on a free port, for tests to
 * connect to. The raw sockets start in one helper that binds and reports the port, and differ in
 * whether they then listen, accept or answer. The HTTP server records requests from its worker
 * threads into a list guarded by a mutex, which callers read as copies. Destructors stop and join
 * the threads before the members they use go away.
 */
#include "platform/web/loopback_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace WebTest {

namespace {

// Port 0 makes the kernel choose a free port, which getsockname then reads back into address. The
// caller owns the returned descriptor and must close it.
int BoundSocket(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket() failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("bind() failed");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

std::string LoopbackUrl(int port, const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

}  // namespace

LoopbackServer::LoopbackServer(const std::function<void(httplib::Server&)>& routes, int threads) {
    server_.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server_.set_tcp_nodelay(true);  // no Nagle delay between headers and body
    // The logger runs on pool threads, so the entry is built first and the lock is held only for
    // the append.
    server_.set_logger([this](const httplib::Request& request, const httplib::Response&) {
        Received r{request.method, request.path,   request.body, request.get_header_value("Content-Type"), {},
                   request.files,  request.headers};
        for (const auto& [name, value] : request.params)
            r.params.emplace(name, value);
        std::lock_guard lock(mutex_);
        received_.push_back(std::move(r));
    });
    routes(server_);
    // Binding here rather than in the thread lets a failure throw to the caller and sets port_
    // before serving starts.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the loopback server could not bind");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is a no-op until the server runs, so a quick test could otherwise leave it listening forever.
    while (!server_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    // stop() makes listen_after_bind return; a thread still joinable at destruction would
    // terminate the process.
    server_.stop();
    thread_.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
    return LoopbackUrl(port_, path);
}

std::vector<Received> LoopbackServer::Requests() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<Received> LoopbackServer::RequestsFor(const std::string& path) const {
    std::vector<Received> matching;
    // Requests() returns a copy, so moving entries out leaves received_ intact.
    for (Received& r : Requests()) {
        if (r.path == path) matching.push_back(std::move(r));
    }
    return matching;
}

SilentListener::SilentListener() {
    fd_ = BoundSocket(port_);
    if (::listen(fd_, 64) != 0) throw std::runtime_error("listen() failed");
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

SilentListener::~SilentListener() {
    ::close(fd_);
}

std::string SilentListener::Url(const std::string& path) const {
    return LoopbackUrl(port_, path);
}

int SilentListener::DrainConnections() {
    int count = 0;
    // The descriptor is non-blocking, so accept returns -1 once the queue is empty and ends the
    // loop instead of waiting.
    for (int fd; (fd = ::accept(fd_, nullptr, nullptr)) >= 0; ++count)
        ::close(fd);
    return count;
}

RefusingPort::RefusingPort() {
    fd_ = BoundSocket(port_);
}

RefusingPort::~RefusingPort() {
    ::close(fd_);
}

std::string RefusingPort::Url(const std::string& path) const {
    return LoopbackUrl(port_, path);
}

EchoListener::EchoListener() {
    fd_ = BoundSocket(port_);
    if (::listen(fd_, 64) != 0) throw std::runtime_error("listen() failed");
    accepting_ = std::thread([this] {
        while (!stopping_) {
            pollfd entry{fd_, POLLIN, 0};
            // The 50 ms timeout bounds how long a set stopping_ goes unnoticed while no connection
            // arrives.
            if (::poll(&entry, 1, 50) <= 0) continue;
            int fd = ::accept(fd_, nullptr, nullptr);
            if (fd >= 0) echoing_.emplace_back([this, fd] { Echo(fd); });
        }
    });
}

EchoListener::~EchoListener() {
    stopping_ = true;
    // Joining the accepting thread first guarantees that echoing_ no longer grows while it is
    // walked.
    accepting_.join();
    for (std::thread& thread : echoing_)
        thread.join();
    ::close(fd_);
}

void EchoListener::Echo(int fd) const {
    char buffer[65536];
    while (!stopping_) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 50) <= 0) continue;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        // send may take only part of the data: if 600 of 1000 bytes go out, the next call starts
        // at 600 with 400 left.
        for (ssize_t at = 0; at < n;) {
            ssize_t written = ::send(fd, buffer + at, static_cast<std::size_t>(n - at), MSG_NOSIGNAL);
            if (written <= 0) break;
            at += written;
        }
    }
    ::close(fd);
}

}  // namespace WebTest
