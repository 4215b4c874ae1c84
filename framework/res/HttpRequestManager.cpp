#include "framework/res/HttpRequestManager.h"

#include <filesystem>

#include "framework/diag/LogTool.h"

namespace Brix_Framework {

using engine::WebRequest;

namespace {

void Log(const std::string& message) {
    if (LogTool* log = LogTool::Instance()) {
        log->Log(message);
    }
}

std::string TextOf(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

bool HasEntries(const nlohmann::ordered_json& dictionary) {
    return dictionary.is_object() && !dictionary.empty();
}

// The last part of the URL's path without its extension: the name of what it delivers.
std::string NameFromUrl(const std::string& url) {
    const std::string path = url.substr(0, url.find_first_of("?#"));
    return std::filesystem::path(path).stem().string();
}

// The caller's callback with the finished request, then the reply's text in the log.
auto DeliverThenLogText(HttpRequestManager::RequestCallback OnResponse) {
    return [OnResponse = std::move(OnResponse)](WebRequest& finished) {
        OnResponse(finished);
        Log(finished.Text());
    };
}

}  // namespace

std::shared_ptr<WebRequest> HttpRequestManager::Start(std::shared_ptr<WebRequest> request,
                                                      engine::Coroutine routine) {
    StartCoroutine(std::move(routine));
    return request;
}

engine::Coroutine HttpRequestManager::RunRequest(std::string startLine,
                                                 std::shared_ptr<WebRequest> request,
                                                 Delivery deliver) {
    Log(startLine);
    co_await request->SendWebRequest();
    if (!request->Succeeded()) {
        Log(request->Error());
        co_return;
    }
    deliver(*request);
}

std::shared_ptr<WebRequest> HttpRequestManager::Get(const std::string& url,
                                                    RequestCallback OnResponse) {
    auto request = WebRequest::Get(url);
    return Start(request, GetRequest(url, request, std::move(OnResponse)));
}

engine::Coroutine HttpRequestManager::GetRequest(std::string url,
                                                 std::shared_ptr<WebRequest> request,
                                                 RequestCallback OnResponse) {
    return RunRequest("Get: " + url, std::move(request), DeliverThenLogText(std::move(OnResponse)));
}

std::shared_ptr<WebRequest> HttpRequestManager::Post(const std::string& url, const Form& param,
                                                     RequestCallback OnResponse) {
    auto request = WebRequest::Post(url, param);
    return Start(request, PostRequest(url, request, std::move(OnResponse)));
}

engine::Coroutine HttpRequestManager::PostRequest(std::string url,
                                                  std::shared_ptr<WebRequest> request,
                                                  RequestCallback OnResponse) {
    return RunRequest("Post: " + url, std::move(request),
                      DeliverThenLogText(std::move(OnResponse)));
}

std::shared_ptr<WebRequest> HttpRequestManager::GetTexture(const std::string& url,
                                                           TextureCallback OnResponse) {
    auto request = WebRequest::Get(url);
    return Start(request, GetTextureRequest(url, request, std::move(OnResponse)));
}

engine::Coroutine HttpRequestManager::GetTextureRequest(std::string url,
                                                        std::shared_ptr<WebRequest> request,
                                                        TextureCallback OnResponse) {
    return RunRequest(
        "Get Texture: " + url, std::move(request), [OnResponse, url](WebRequest& finished) {
            // A body that is no image is logged by the decoder and not delivered.
            if (auto texture = engine::Texture2D::Decode(NameFromUrl(url), finished.Data())) {
                OnResponse(std::move(texture));
            }
        });
}

std::shared_ptr<WebRequest> HttpRequestManager::GetAudio(const std::string& url,
                                                         AudioCallback OnResponse,
                                                         engine::AudioType audioType) {
    auto request = WebRequest::Get(url);
    return Start(request, GetAudioRequest(url, request, std::move(OnResponse), audioType));
}

engine::Coroutine HttpRequestManager::GetAudioRequest(std::string url,
                                                      std::shared_ptr<WebRequest> request,
                                                      AudioCallback OnResponse,
                                                      engine::AudioType audioType) {
    return RunRequest("Get Audio: " + url, std::move(request),
                      [OnResponse, url, audioType](WebRequest& finished) {
                          const std::string_view extension = engine::ExtensionOf(audioType);
                          if (extension.empty()) {
                              Log("Get Audio: no decoder for audio type " +
                                  std::to_string(static_cast<int>(audioType)));
                              return;
                          }
                          if (auto clip = engine::AudioClip::Decode(NameFromUrl(url),
                                                                    finished.Data(), extension)) {
                              OnResponse(std::move(clip));
                          }
                      });
}

std::shared_ptr<WebRequest> HttpRequestManager::GetAssetBundle(const std::string& url,
                                                               AssetBundleCallback OnResponse) {
    auto request = WebRequest::Get(url);
    return Start(request, GetAssetBundleRequest(url, request, std::move(OnResponse)));
}

engine::Coroutine HttpRequestManager::GetAssetBundleRequest(std::string url,
                                                            std::shared_ptr<WebRequest> request,
                                                            AssetBundleCallback OnResponse) {
    return RunRequest("Get AssetBundle: " + url, std::move(request),
                      [OnResponse, url](WebRequest& finished) {
                          const auto bytes = finished.Data();
                          if (auto bundle = engine::AssetBundle::LoadFromMemory(
                                  {bytes.begin(), bytes.end()},
                                  std::filesystem::path(url.substr(0, url.find_first_of("?#")))
                                      .filename()
                                      .string())) {
                              OnResponse(std::move(bundle));
                          }
                      });
}

std::shared_ptr<WebRequest> HttpRequestManager::GetFile(const std::string& url,
                                                        const std::string& fileName,
                                                        RequestCallback OnResponse) {
    auto request = WebRequest::Get(url);
    request->DownloadToFile(fileName);
    return Start(request, GetFileRequest(url, request, std::move(OnResponse)));
}

engine::Coroutine HttpRequestManager::GetFileRequest(std::string url,
                                                     std::shared_ptr<WebRequest> request,
                                                     RequestCallback OnResponse) {
    return RunRequest("Get File: " + url, std::move(request),
                      [OnResponse](WebRequest& finished) { OnResponse(finished); });
}

std::string HttpRequestManager::QueryFor(const std::string& url, const Dictionary& param) {
    if (!HasEntries(param)) {
        return {};
    }
    std::string query = url.find('?') != std::string::npos ? "&" : "?";
    for (const auto& [key, value] : param.items()) {
        query += key + "=" + TextOf(value) + "&";
    }
    while (query.ends_with('&')) {
        query.pop_back();
    }
    return query;
}

std::shared_ptr<WebRequest> HttpRequestManager::Configure(std::shared_ptr<WebRequest> request,
                                                          const Dictionary& header,
                                                          CompletionCallback callback,
                                                          int connectTimeOut, int timeOut) {
    request->SetConnectTimeout(connectTimeOut);
    request->SetTimeout(timeOut);
    if (HasEntries(header)) {
        for (const auto& [name, value] : header.items()) {
            request->SetRequestHeader(name, TextOf(value));
        }
    }
    request->SetCompleted([callback](WebRequest& finished) {
        // A request that ended without a response (no connection, a timeout) has no status.
        if (finished.ResponseCode() == 0) {
            callback(finished, nullptr);
            return;
        }
        const Response response{finished.ResponseCode(), finished.Text()};
        callback(finished, &response);
    });
    return request;
}

std::shared_ptr<WebRequest> HttpRequestManager::CreateGetRequestUrl(
    const std::string& url, const Dictionary& param, const Dictionary& header,
    CompletionCallback callback, int connectTimeOut, int timeOut) {
    const std::string fullUrl = url + QueryFor(url, param);
    Log("KiteHTTPGet: " + fullUrl);
    return Configure(WebRequest::Get(fullUrl), header, std::move(callback), connectTimeOut,
                     timeOut);
}

std::shared_ptr<WebRequest> HttpRequestManager::CreatePostRequestUrl(
    const std::string& url, const Dictionary& param, const Dictionary& header,
    CompletionCallback callback, int connectTimeOut, int timeOut) {
    Log("KiteHTTPPost: " + url);
    Form form;
    if (HasEntries(param)) {
        for (const auto& [name, value] : param.items()) {
            form.push_back({name, TextOf(value)});
        }
    }
    return Configure(WebRequest::Post(url, std::move(form)), header, std::move(callback),
                     connectTimeOut, timeOut);
}

HttpRequestManager::CompletionCallback HttpRequestManager::LoggingCompletion(
    CompletionCallback callback) {
    return CompletionCallback([callback](WebRequest& request, const Response* response) {
        if (!callback) {
            return;
        }
        if (response) {
            Log(response->text);
        }
        callback(request, response);
    });
}

void HttpRequestManager::KiteHttpGet(const std::string& url, const Dictionary& param,
                                     const Dictionary& header, CompletionCallback callback,
                                     int connectTimeOut, int timeOut) {
    CreateGetRequestUrl(url, param, header, LoggingCompletion(std::move(callback)), connectTimeOut,
                        timeOut)
        ->SendWebRequest();
}

void HttpRequestManager::KiteHttpPost(const std::string& url, const Dictionary& param,
                                      const Dictionary& header, CompletionCallback callback,
                                      int connectTimeOut, int timeOut) {
    CreatePostRequestUrl(url, param, header, LoggingCompletion(std::move(callback)), connectTimeOut,
                         timeOut)
        ->SendWebRequest();
}

}  // namespace Brix_Framework
