#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/web_form.hpp"

namespace Engine {

class WebRequestAsyncOperation;
class WebRequestPump;

// One HTTP request of the engine's web-request facility (libcurl underneath). Build it, adjust headers,
// body and time-out, then SendWebRequest(): the transfer runs without blocking any thread of ours and
// its completion is delivered on the main thread, in the engine-services phase of a later frame.
// A request is sent at most once; after completion it reports the outcome below.
//
// Only http and https URLs are carried, redirects included; https verifies the peer's certificate and
// host name against the system's certificate store.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
  public:
    static constexpr const char* kFormUrlEncoded = "application/x-www-form-urlencoded";

    static std::shared_ptr<WebRequest> Get(std::string url);
    // A POST whose body is `body` as it is, typed as a URL-encoded form.
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body);
    // A POST of URL-encoded form fields (`name=value&...`, in the map's order).
    static std::shared_ptr<WebRequest> Post(std::string url,
                                            const std::map<std::string, std::string>& fields);
    // A multipart/form-data POST of the form's parts.
    static std::shared_ptr<WebRequest> Post(std::string url, const WebForm& form);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Url() const noexcept { return url_; }
    const std::string& Method() const noexcept { return method_; }

    // Replaces the upload body (a multipart form included) with raw bytes, sent as they are.
    void SetUploadData(std::string bytes);
    const std::optional<std::string>& UploadData() const noexcept { return upload_; }

    // Sets a request header, replacing one of the same name (names compare case-insensitively).
    // Throws ArgumentException for an empty name or a name or value that could split the header.
    void SetRequestHeader(std::string_view name, std::string_view value);
    std::optional<std::string> GetRequestHeader(std::string_view name) const;

    // Time-out of the whole transfer in whole seconds; 0 means none.
    int Timeout() const noexcept { return timeout_; }
    void Timeout(int seconds);

    // The largest response body kept in memory, in bytes. A larger reply fails as a network error and
    // its transfer stops as soon as the limit is passed. Default: the running runtime's setting
    // "httpMaxBodySize" (kDefaultMaxBodySize unless set).
    static constexpr std::size_t kDefaultMaxBodySize = 32u << 20;
    std::size_t MaxBodySize() const;
    void MaxBodySize(std::size_t bytes);

    // Starts the transfer. Requires a running engine runtime; throws InvalidOperationException when the
    // request was sent before. Failures of the transfer itself are reported through the outcome.
    std::shared_ptr<WebRequestAsyncOperation> SendWebRequest();

    // Outcome, valid once IsDone().
    bool IsDone() const noexcept { return done_; }
    // The server answered with a status of 400 or above.
    bool IsHttpError() const noexcept { return httpError_; }
    // The transfer failed: bad URL, name resolution, connection, TLS, time-out, ...
    bool IsNetworkError() const noexcept { return networkError_; }
    // Empty on success; "HTTP/1.1 404 Not Found" for an HTTP error; libcurl's description otherwise.
    const std::string& Error() const noexcept { return error_; }
    // The final response status, 0 when no response arrived.
    long ResponseCode() const noexcept { return responseCode_; }
    // How many times the request went out: libcurl resends once by itself when a kept-alive connection
    // turns out closed before any answer, so this may be 2. 0 when it never left.
    int Sends() const noexcept { return sends_; }
    // The response body, byte for byte as received.
    const std::string& Text() const noexcept { return body_; }

  private:
    friend class WebRequestPump;
    WebRequest(std::string method, std::string url);
    struct Transfer;  // the libcurl state while the request is in flight

    void RequireNotSent(const char* what) const;
    // Called by the pump with libcurl's result once the transfer has left the multi handle, or with a
    // failure found before it started; `failure`, when not empty, is the error text.
    void Finish(int curlCode, const std::string& failure = {});

    std::string method_;
    std::string url_;
    std::optional<std::string> upload_;
    std::optional<WebForm> form_;
    std::vector<std::pair<std::string, std::string>> headers_;
    int timeout_ = 0;
    std::optional<std::size_t> maxBodySize_;

    std::unique_ptr<Transfer> transfer_;
    bool sent_ = false;
    bool done_ = false;
    bool httpError_ = false;
    bool networkError_ = false;
    long responseCode_ = 0;
    int sends_ = 0;
    std::string error_;
    std::string body_;
};

}  // namespace Engine
