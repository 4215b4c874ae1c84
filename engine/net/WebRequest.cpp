#include "engine/net/WebRequest.h"

#include <cerrno>
#include <cstring>

#include "engine/net/WebTransfers.h"
#include "engine/net/detail/CurlLibrary.h"

namespace engine {

namespace {

constexpr long kMaxRedirects = 32;
constexpr char kProtocols[] = "http,https";

std::string FormBody(const detail::CurlLibrary& curl, CURL* easy,
                     const std::vector<WebRequest::Field>& form) {
    std::string body;
    for (const WebRequest::Field& field : form) {
        char* name = curl.EasyEscape(easy, field.name.c_str(), static_cast<int>(field.name.size()));
        char* value =
            curl.EasyEscape(easy, field.value.c_str(), static_cast<int>(field.value.size()));
        if (!body.empty()) {
            body += '&';
        }
        body += std::string(name ? name : "") + "=" + (value ? value : "");
        curl.Free(name);
        curl.Free(value);
    }
    return body;
}

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string SystemError(const std::filesystem::path& file, int error) {
    return "cannot write " + file.string() + ": " + std::strerror(error);
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>("GET", std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<Field> form) {
    auto request = std::make_shared<WebRequest>("POST", std::move(url));
    request->form_ = std::move(form);
    return request;
}

WebRequest::WebRequest(std::string method, std::string url)
    : method_(std::move(method)), url_(std::move(url)) {}

WebRequest::~WebRequest() {
    if (out_) {
        std::fclose(out_);
    }
    if (!curl_) {
        return;
    }
    curl_->SlistFreeAll(static_cast<curl_slist*>(headerList_));
    if (easy_) {
        curl_->EasyCleanup(static_cast<CURL*>(easy_));
    }
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    headers_.push_back({std::move(name), std::move(value)});
}

float WebRequest::DownloadProgress() const {
    if (IsDone() && Succeeded()) {
        return 1.0f;
    }
    if (announced_ <= 0) {
        return 0.0f;
    }
    return static_cast<float>(static_cast<double>(downloaded_) / static_cast<double>(announced_));
}

std::shared_ptr<WebRequestOperation> WebRequest::SendWebRequest() {
    if (auto sent = operation_.lock()) {
        return sent;
    }
    auto operation = std::make_shared<WebRequestOperation>(shared_from_this());
    operation_ = operation;
    if (!Prepare() && !IsDone()) {
        FailBeforeStart("cannot start a transfer");
    }
    if (!WebTransfers::Start(shared_from_this(), operation)) {
        FailBeforeStart("no running engine to deliver the response to");
        Complete(*operation);
    }
    return operation;
}

bool WebRequest::Prepare() {
    std::string missing;
    curl_ = detail::CurlLibrary::Get(missing);
    if (!curl_) {
        FailBeforeStart("libcurl cannot be used: " + missing);
        return false;
    }
    easy_ = curl_->EasyInit();
    if (!easy_) {
        return false;
    }
    if (file_) {
        out_ = std::fopen(file_->c_str(), "wb");
        if (!out_) {
            FailBeforeStart(SystemError(*file_, errno));
            return false;
        }
    }
    ApplyOptions();
    return true;
}

void WebRequest::ApplyOptions() {
    const detail::CurlLibrary& curl = *curl_;
    CURL* easy = static_cast<CURL*>(easy_);
    curl.EasySetopt(easy, CURLOPT_URL, url_.c_str());
    curl.EasySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.EasySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.EasySetopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl.EasySetopt(easy, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl.EasySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    curl.EasySetopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout_));
    curl.EasySetopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeout_));
    if (timeout_ == 0) {
        curl.EasySetopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl.EasySetopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(kStallSeconds));
    }
    curl.EasySetopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl.EasySetopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
    curl.EasySetopt(easy, CURLOPT_HEADERDATA, this);
    curl.EasySetopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
    curl.EasySetopt(easy, CURLOPT_WRITEDATA, this);
    curl_slist* list = nullptr;
    for (const Field& header : headers_) {
        list = curl.SlistAppend(list, (header.name + ": " + header.value).c_str());
    }
    headerList_ = list;
    curl.EasySetopt(easy, CURLOPT_HTTPHEADER, list);
    if (method_ == "POST") {
        postBody_ = FormBody(curl, easy, form_);
        curl.EasySetopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody_.size()));
        curl.EasySetopt(easy, CURLOPT_POSTFIELDS, postBody_.c_str());
    }
}

std::size_t WebRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        request->statusLine_ = Trimmed(line);
    } else if (Trimmed(line).empty()) {
        curl_off_t length = -1;
        request->curl_->EasyGetinfo(static_cast<CURL*>(request->easy_),
                                    CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        request->announced_ = length;
    }
    return size * count;
}

std::size_t WebRequest::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<WebRequest*>(self)->TakeBody(data, size * count);
}

bool WebRequest::StatusIsError() const {
    long code = 0;
    curl_->EasyGetinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &code);
    return code >= 400;
}

std::size_t WebRequest::TakeBody(const char* data, std::size_t bytes) {
    if (out_ && StatusIsError()) {
        return bytes;
    }
    std::size_t taken = bytes;
    if (maxBodyBytes_ && downloaded_ + bytes > *maxBodyBytes_) {
        taken = static_cast<std::size_t>(*maxBodyBytes_ - downloaded_);
        bodyError_ = "the body is longer than the " + std::to_string(*maxBodyBytes_) +
                     " bytes expected; cut off there";
    }
    if (out_) {
        if (std::fwrite(data, 1, taken, out_) != taken) {
            bodyError_ = SystemError(*file_, errno);
            return 0;
        }
    } else {
        body_.append(data, taken);
    }
    downloaded_ += taken;
    // A short count makes libcurl end the transfer.
    return bodyError_.empty() ? bytes : 0;
}

void WebRequest::Complete(WebRequestOperation& operation) {
    if (completed_) {
        const std::function<void(WebRequest&)> completed = std::move(completed_);
        completed_ = nullptr;
        completed(*this);
    }
    operation.Complete();
}

void WebRequest::FailBeforeStart(std::string error) {
    result_ = Result::DataProcessingError;
    error_ = std::move(error);
}

void WebRequest::Finish(int curlCode) {
    if (out_) {
        const bool written = std::fflush(out_) == 0;
        const int error = errno;
        std::fclose(out_);
        out_ = nullptr;
        if (!written && bodyError_.empty()) {
            bodyError_ = SystemError(*file_, error);
        }
    }
    CURL* easy = static_cast<CURL*>(easy_);
    curl_->EasyGetinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode_);
    if (!bodyError_.empty()) {
        result_ = Result::DataProcessingError;
        error_ = bodyError_;
    } else if (curlCode != CURLE_OK) {
        result_ = Result::ConnectionError;
        error_ = errorBuffer_[0] ? std::string(errorBuffer_)
                                 : curl_->EasyStrerror(static_cast<CURLcode>(curlCode));
    } else if (responseCode_ >= 400) {
        result_ = Result::ProtocolError;
        error_ = statusLine_.empty() ? "HTTP " + std::to_string(responseCode_) : statusLine_;
    } else {
        result_ = Result::Success;
    }
    curl_->EasyCleanup(easy);
    easy_ = nullptr;
}

}  // namespace engine
