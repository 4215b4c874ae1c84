#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AsyncOperation.h"

namespace engine {

namespace detail {
struct CurlLibrary;
}
class WebRequest;

// What a coroutine waits on for a request: `co_await request->SendWebRequest();`.
class WebRequestOperation final : public AsyncOperation {
public:
    explicit WebRequestOperation(std::shared_ptr<WebRequest> request)
        : request_(std::move(request)) {}
    const std::shared_ptr<WebRequest>& Request() const { return request_; }

private:
    std::shared_ptr<WebRequest> request_;
};

// One HTTP request (GET, or POST of form fields) on libcurl's multi interface. It is made, sent
// and read on the main thread; the transfer advances at each frame start (WebTransfers) and its
// operation completes there, never inside SendWebRequest. Redirects are followed; only http and
// https are spoken.
//
// A request never fails its caller: an HTTP error status, a network error, a timeout, a body too
// long or a file that cannot be written all end the request with a result and an error text.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
    struct Field {
        std::string name;
        std::string value;
    };

    // A transfer without an overall timeout that moves no byte for this long fails, so a
    // stalled server cannot hold a request (or a headless frame) for ever.
    static constexpr int kStallSeconds = 30;

    static std::shared_ptr<WebRequest> Get(std::string url);
    // The fields go as an application/x-www-form-urlencoded body, names and values escaped.
    static std::shared_ptr<WebRequest> Post(std::string url, std::vector<Field> form);

    // Made through Get or Post: a request must live in a std::shared_ptr.
    WebRequest(std::string method, std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Method() const { return method_; }
    const std::string& Url() const { return url_; }
    const std::vector<Field>& Form() const { return form_; }
    const std::vector<Field>& Headers() const { return headers_; }

    // Settings take effect at SendWebRequest.
    void SetRequestHeader(std::string name, std::string value);
    // Whole seconds; 0 leaves the limit to libcurl (a connect gives up after 300 s) or, for the
    // overall timeout, off.
    void SetConnectTimeout(int seconds) { connectTimeout_ = seconds; }
    void SetTimeout(int seconds) { timeout_ = seconds; }
    int ConnectTimeout() const { return connectTimeout_; }
    int Timeout() const { return timeout_; }
    // The body goes straight into this file (created, or emptied) instead of memory. The body of
    // an HTTP error status is not written.
    void DownloadToFile(std::filesystem::path file) { file_ = std::move(file); }
    // A body longer than this is cut off there and the request fails (DataProcessingError).
    void SetMaxBodyBytes(std::uint64_t bytes) { maxBodyBytes_ = bytes; }

    // Called when the request has ended, just before its operation completes; replaces the
    // handler set before.
    void SetCompleted(std::function<void(WebRequest&)> completed) {
        completed_ = std::move(completed);
    }

    // Starts the transfer; it ends at the start of a later frame, where the completion handler
    // runs and the operation completes. Without a running engine the request fails at once.
    // Sending twice returns the first operation again.
    std::shared_ptr<WebRequestOperation> SendWebRequest();

    bool IsDone() const { return result_ != Result::InProgress; }
    Result GetResult() const { return result_; }
    bool Succeeded() const { return result_ == Result::Success; }
    // The HTTP status of the last response, 0 when none arrived.
    long ResponseCode() const { return responseCode_; }
    // Empty on success. For an HTTP error status its status line ("HTTP/1.1 404 Not Found"),
    // else libcurl's reason or what went wrong with the body.
    const std::string& Error() const { return error_; }
    // The body kept in memory; empty when it went to a file.
    const std::string& Text() const { return body_; }
    std::span<const std::uint8_t> Data() const {
        return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
    }
    std::uint64_t DownloadedBytes() const { return downloaded_; }
    // Share of the announced body received so far, 0 while the size is unknown.
    float DownloadProgress() const;

    // For WebTransfers, on the main thread.
    void* Handle() const { return easy_; }
    void Finish(int curlCode);
    void FailBeforeStart(std::string error);
    // Runs the completion handler, then completes the operation.
    void Complete(WebRequestOperation& operation);

private:
    bool Prepare();
    void ApplyOptions();
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    std::size_t TakeBody(const char* data, std::size_t bytes);
    bool StatusIsError() const;

    std::string method_;
    std::string url_;
    std::vector<Field> form_;
    std::vector<Field> headers_;
    int connectTimeout_ = 0;
    int timeout_ = 0;
    std::optional<std::filesystem::path> file_;
    std::optional<std::uint64_t> maxBodyBytes_;

    const detail::CurlLibrary* curl_ = nullptr;  // set once the transfer is being set up
    void* easy_ = nullptr;
    void* headerList_ = nullptr;  // curl_slist
    std::string postBody_;
    char errorBuffer_[256] = {};
    std::FILE* out_ = nullptr;
    std::weak_ptr<WebRequestOperation> operation_;
    std::function<void(WebRequest&)> completed_;

    Result result_ = Result::InProgress;
    long responseCode_ = 0;
    std::string statusLine_;
    std::string error_;
    std::string bodyError_;
    std::string body_;
    std::uint64_t downloaded_ = 0;
    std::int64_t announced_ = -1;
};

}  // namespace engine
