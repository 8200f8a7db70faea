#include "remote_test_client.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>

namespace RemoteTest {

RawClient::RawClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Close();
}

RawClient::~RawClient() {
    Close();
}

// Resetting `fd_` makes a repeated call harmless; otherwise the destructor could close a
// descriptor number reused elsewhere.
void RawClient::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool RawClient::Send(std::string_view bytes) {
    while (!bytes.empty() && fd_ >= 0) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error instead of SIGPIPE.
        ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return fd_ >= 0;
}

std::string RawClient::Read(std::chrono::milliseconds wait, std::string_view until) {
    std::string out;
    // One deadline covers the whole call, so data trickling in cannot extend it.
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (fd_ >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[65536];
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            Close();
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
        // Searching all of `out` finds a marker split across two receives; bytes received after
        // the marker are returned too.
        if (!until.empty() && out.find(until) != std::string::npos) break;
    }
    return out;
}

Reply Exchange(int port, std::string_view method, std::string_view path,
               const std::vector<std::pair<std::string, std::string>>& headers, std::string_view body) {
    RawClient client(port);
    std::string request =
        std::string(method) + " " + std::string(path) + " HTTP/1.1\r\nConnection: close\r\n";
    for (const auto& [key, value] : headers)
        request += key + ": " + value + "\r\n";
    if (!body.empty() || method == "POST")
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n";
    request += body;
    client.Send(request);
    std::string bytes;
    // "Connection: close" asks the server to end the connection, after which Read() returns "" at
    // once. On a connection left open, a silent 10 seconds ends the loop.
    for (;;) {
        std::string more = client.Read(std::chrono::seconds(10));
        if (more.empty()) break;
        bytes += more;
    }
    Reply reply;
    std::size_t end = bytes.find("\r\n\r\n");
    reply.head = bytes.substr(0, end);
    if (end != std::string::npos) reply.body = bytes.substr(end + 4);
    // In "HTTP/1.1 200" the code occupies characters 9 to 11.
    if (bytes.size() > 12) std::from_chars(bytes.data() + 9, bytes.data() + 12, reply.status);
    return reply;
}

}  // namespace RemoteTest
