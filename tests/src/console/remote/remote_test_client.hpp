#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace RemoteTest {

// A plain loopback TCP client that sends exactly the bytes it is given, so that tests control every
// header (Host, Origin, Authorization) and can leave a stream unread.
class RawClient {
  public:
    explicit RawClient(int port);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Send(std::string_view bytes);
    // Reads whatever arrives within `wait` (until `until` appears, when given); "" once closed.
    std::string Read(std::chrono::milliseconds wait, std::string_view until = {});
    bool Connected() const noexcept { return fd_ >= 0; }
    void Close();

  private:
    int fd_ = -1;
};

struct Reply {
    int status = 0;
    std::string head;  // status line and headers
    std::string body;
};

// One request over a new connection; `headers` are sent as given (no Host added).
Reply Exchange(int port, std::string_view method, std::string_view path,
               const std::vector<std::pair<std::string, std::string>>& headers, std::string_view body = {});

}  // namespace RemoteTest
