#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

// The body of a response as libcurl hands it over, kept in memory up to a limit. The write callback
// never lets an exception reach libcurl: a chunk that would pass the limit, or that cannot be stored,
// stops the transfer (libcurl then ends it with a write error) and is remembered here.
class ResponseBody {
  public:
    enum class Status { Ok, TooLarge, StoreFailed };

    explicit ResponseBody(std::size_t limit) : limit_(limit) {}
    virtual ~ResponseBody() = default;
    ResponseBody(const ResponseBody&) = delete;
    ResponseBody& operator=(const ResponseBody&) = delete;

    // libcurl's CURLOPT_WRITEFUNCTION, with the ResponseBody as its user data.
    static std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* body) noexcept;
    // Stores one chunk: returns `bytes.size()` when stored, 0 when the transfer must stop.
    std::size_t Write(std::string_view bytes) noexcept;

    Status GetStatus() const noexcept { return status_; }
    std::size_t Limit() const noexcept { return limit_; }
    // The bytes stored so far; emptied when the body failed.
    std::string& Bytes() noexcept { return bytes_; }
    // Why the transfer was stopped, empty while the status is Ok.
    std::string ErrorText() const;
    static std::string TooLargeText(std::size_t limit);

  protected:
    // Appends the chunk; may throw (std::bad_alloc).
    virtual void Store(std::string& body, std::string_view bytes) { body.append(bytes); }

  private:
    std::size_t limit_;
    Status status_ = Status::Ok;
    std::string bytes_;
};

}  // namespace Engine
