#include "web/web_request.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "base/exceptions.hpp"
#include "engine/runtime.hpp"
#include "web/curl_library.hpp"
#include "web/response_body.hpp"
#include "web/web_request_async_operation.hpp"
#include "web/web_request_pump.hpp"
#include "web/web_status_text.hpp"

namespace Engine {

namespace {

// A chain of 32 redirects is still followed; the 33rd ends the transfer with an error.
constexpr long kMaxRedirects = 32;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Passing both end iterators makes names of different length unequal instead of reading past
    // the shorter one. The characters are unsigned because std::tolower is undefined for negative
    // values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Header names are HTTP tokens: visible ASCII without ':'.
bool IsValidHeaderName(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return c > 0x20 && c < 0x7f && c != ':'; });
}

bool IsValidHeaderValue(std::string_view value) {
    // The explicit length 3 keeps the NUL in the search set; as a plain C string the set would end
    // before it. An empty value passes.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Percent-encoding as libcurl's curl_easy_escape does it: everything but RFC 3986's unreserved
// characters, in upper-case hex. Done here so that building a form cannot fail: without libcurl, the
// request fails when it is sent, with the loader's error, as every other request does.
std::string Escape(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    // Reading bytes as unsigned keeps the table index below in range: a space (0x20) becomes
    // "%20", and the byte 0xC3 becomes "%C3".
    for (const unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 0x0f];
        }
    }
    return escaped;
}

// libcurl calls this each time it is about to send the request: once, or twice when a reused connection
// turned out closed and it resent on a fresh one by itself.
int CountSend(void* sends, char*, char*, int, int) noexcept {
    ++*static_cast<int*>(sends);
    // Any other defined result would make libcurl abort the transfer before sending.
    return CURL_PREREQFUNC_OK;
}

// Response headers are small; more than this (over every redirect) is refused, so that a server cannot
// make the transfer hold headers without bound.
constexpr std::size_t kMaxHeaderBytes = 256u << 10;

std::string HeadersTooLargeText() {
    return fmt::format(
        "the response headers are larger than the limit ({} KiB in all, {} KiB a line); the transfer was "
        "stopped",
        kMaxHeaderBytes >> 10, CURL_MAX_HTTP_HEADER >> 10);
}

// libcurl's header callback: counts the bytes and stops the transfer (a short count) past the limit.
std::size_t CountHeader(char*, std::size_t size, std::size_t count, void* total) noexcept {
    std::size_t& bytes = *static_cast<std::size_t*>(total);
    bytes += size * count;
    return bytes > kMaxHeaderBytes ? 0 : size * count;
}

}  // namespace

struct WebRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    ResponseBody body;
    int sends = 0;  // times libcurl sent the request
    std::size_t headerBytes = 0;

    explicit Transfer(std::size_t maxBody) : body(maxBody) {}

    ~Transfer() {
        // A transfer that never got an easy handle may predate loading libcurl; it holds nothing else.
        if (!easy) return;
        const CurlFunctions& curl = Curl();
        // The handle goes first because it still refers to the mime parts and the header list.
        curl.easy_cleanup(easy);
        curl.mime_free(mime);
        curl.slist_free_all(headers);
    }
};

WebRequest::WebRequest(std::string method, std::string url)
    : method_(std::move(method)), url_(std::move(url)) {}

// Defined here because destroying the unique_ptr needs the complete Transfer type, which the
// header only declares.
WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    // The constructor is private, so std::make_shared can't reach it. Shared ownership is
    // required, since sending calls shared_from_this().
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body) {
    std::shared_ptr<WebRequest> request(new WebRequest("POST", std::move(url)));
    request->upload_ = std::move(body);
    request->SetRequestHeader("Content-Type", kFormUrlEncoded);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url,
                                             const std::map<std::string, std::string>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // Even a field with an empty name adds "=", so the separator is right from the second
        // field on. The fields a="1 2" and b="&" give "a=1%202&b=%26".
        if (!body.empty()) body += '&';
        body += Escape(name);
        body += '=';
        body += Escape(value);
    }
    return Post(std::move(url), std::move(body));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
    std::shared_ptr<WebRequest> request(new WebRequest("POST", std::move(url)));
    request->form_ = form;
    return request;
}

void WebRequest::RequireNotSent(const char* what) const {
    if (sent_)
        throw InvalidOperationException(fmt::format("Cannot {} after the web request was sent.", what));
}

void WebRequest::SetUploadData(std::string bytes) {
    RequireNotSent("change the upload data");
    upload_ = std::move(bytes);
    // A form would win over upload_ when a POST is sent, so it has to go.
    form_.reset();
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    RequireNotSent("set a request header");
    if (!IsValidHeaderName(name)) {
        throw ArgumentException("name", fmt::format("Invalid request header name \"{}\".", name));
    }
    // The value is not quoted back: it may be a credential.
    if (!IsValidHeaderValue(value)) {
        throw ArgumentException(
            "value", fmt::format("The value of request header \"{}\" contains a line break.", name));
    }
    // Replacing in place keeps the header's position and the spelling of its name from the first
    // call.
    for (auto& [existing, existingValue] : headers_) {
        if (EqualsIgnoreCase(existing, name)) {
            existingValue = value;
            return;
        }
    }
    headers_.emplace_back(name, value);
}

std::optional<std::string> WebRequest::GetRequestHeader(std::string_view name) const {
    for (const auto& [existing, value] : headers_) {
        if (EqualsIgnoreCase(existing, name)) return value;
    }
    return std::nullopt;
}

void WebRequest::Timeout(int seconds) {
    RequireNotSent("change the time-out");
    if (seconds < 0) {
        throw ArgumentOutOfRangeException(
            "seconds", fmt::format("The time-out must not be negative (got {}).", seconds));
    }
    timeout_ = seconds;
}

std::size_t WebRequest::MaxBodySize() const {
    // A limit set on the request wins over the runtime's setting.
    if (maxBodySize_) return *maxBodySize_;
    try {
        return static_cast<std::size_t>(Runtime::Current().Options().settings.httpMaxBodySize);
    } catch (const std::exception&) {
        return kDefaultMaxBodySize;  // no runtime running
    }
}

void WebRequest::MaxBodySize(std::size_t bytes) {
    RequireNotSent("change the body size limit");
    if (bytes == 0) throw ArgumentOutOfRangeException("bytes", "The body size limit must be positive.");
    maxBodySize_ = bytes;
}

std::shared_ptr<WebRequestAsyncOperation> WebRequest::SendWebRequest() {
    RequireNotSent("send");
    WebRequestPump& pump = WebRequestPump::ForCurrentRuntime();
    sent_ = true;
    auto operation = std::make_shared<WebRequestAsyncOperation>(shared_from_this());
    const std::size_t maxBody = MaxBodySize();
    transfer_ = std::make_unique<Transfer>(maxBody);

    // libcurl reads the URL as a C string; an embedded NUL would silently send a different one.
    if (url_.find('\0') != std::string::npos) {
        pump.Fail(operation, CURLE_URL_MALFORMAT);
        return operation;
    }
    std::string failure;
    const CurlFunctions* loaded = LoadCurl(&failure);
    if (!loaded) {
        pump.Fail(operation, CURLE_FAILED_INIT, std::move(failure));
        return operation;
    }
    const CurlFunctions& curl = *loaded;
    CURL* easy = curl.easy_init();
    if (!easy) {
        pump.Fail(operation, CURLE_OUT_OF_MEMORY);
        return operation;
    }
    transfer_->easy = easy;

    curl.easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeout_));
    curl.easy_setopt(easy, CURLOPT_USERAGENT, "Kestrune");
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer_->errorBuffer);
    curl.easy_setopt(easy, CURLOPT_PREREQFUNCTION, &CountSend);
    curl.easy_setopt(easy, CURLOPT_PREREQDATA, &transfer_->sends);
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ResponseBody::WriteCallback);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &transfer_->body);
    curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CountHeader);
    curl.easy_setopt(easy, CURLOPT_HEADERDATA, &transfer_->headerBytes);
    // A declared length above the limit fails before any of the body is read.
    curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody));

    if (method_ == "POST") {
        if (form_) {
            transfer_->mime = curl.mime_init(easy);
            for (const WebForm::Part& part : form_->Parts()) {
                curl_mimepart* mimePart = curl.mime_addpart(transfer_->mime);
                curl.mime_name(mimePart, part.name.c_str());
                curl.mime_data(mimePart, part.data.data(), part.data.size());
                if (!part.fileName.empty()) curl.mime_filename(mimePart, part.fileName.c_str());
                if (!part.mimeType.empty()) curl.mime_type(mimePart, part.mimeType.c_str());
            }
            curl.easy_setopt(easy, CURLOPT_MIMEPOST, transfer_->mime);
        } else {
            const std::string& body = upload_ ? *upload_ : (upload_ = std::string()).value();
            curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl.easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        }
    } else {
        curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    for (const auto& [name, value] : headers_) {
        // "Name;" is libcurl's form for a header sent with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer_->headers = curl.slist_append(transfer_->headers, line.c_str());
    }
    // No "Expect: 100-continue" round trip before larger bodies unless the caller asks for one.
    if (!GetRequestHeader("Expect")) transfer_->headers = curl.slist_append(transfer_->headers, "Expect:");
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, transfer_->headers);

    pump.Start(operation, easy);
    return operation;
}

void WebRequest::Finish(int curlCode, const std::string& failure) {
    done_ = true;
    long httpVersion = 0;
    if (transfer_ && transfer_->easy) {
        Curl().easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &responseCode_);
        Curl().easy_getinfo(transfer_->easy, CURLINFO_HTTP_VERSION, &httpVersion);
    }
    const auto code = static_cast<CURLcode>(curlCode);
    if (transfer_) {
        body_ = std::move(transfer_->body.Bytes());
        sends_ = transfer_->sends;
    }
    if (!failure.empty()) {
        networkError_ = true;
        error_ = failure;
        body_.clear();
    } else if (code != CURLE_OK && transfer_ && transfer_->body.GetStatus() != ResponseBody::Status::Ok) {
        networkError_ = true;
        error_ = transfer_->body.ErrorText();
        body_.clear();
    } else if (transfer_ && ((code != CURLE_OK && transfer_->headerBytes > kMaxHeaderBytes) ||
                             // libcurl's own limit on one header line, which it reports as no memory.
                             (code == CURLE_OUT_OF_MEMORY && responseCode_ > 0 && body_.empty()))) {
        networkError_ = true;
        error_ = HeadersTooLargeText();
        body_.clear();
    } else if (code == CURLE_FILESIZE_EXCEEDED && transfer_) {
        networkError_ = true;
        error_ = ResponseBody::TooLargeText(transfer_->body.Limit());
        body_.clear();
    } else if (code != CURLE_OK) {
        networkError_ = true;
        const bool detailed = transfer_ && transfer_->errorBuffer[0] != '\0';
        const CurlFunctions* curl = LoadCurl();
        error_ = detailed ? transfer_->errorBuffer
                 : curl   ? curl->easy_strerror(code)
                          : fmt::format("libcurl error {}", curlCode);
    } else if (responseCode_ >= 400) {
        httpError_ = true;
        error_ = WebStatusText(httpVersion, responseCode_);
    }
    transfer_.reset();
}

}  // namespace Engine
