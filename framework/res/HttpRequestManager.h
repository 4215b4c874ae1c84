#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioType.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Delegate.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Texture2D.h"
#include "framework/core/MonoSingleton.h"

namespace Brix_Framework {

// The framework's door to the network, in two families.
//
// Engine requests (Get, Post, GetTexture, GetAudio, GetAssetBundle, GetFile): each runs a routine
// of this manager that writes its start line, sends one request, waits for it and, when it ended
// with an HTTP error status or a network error, writes the error text with LogTool and ends
// without calling back. A success goes to the callback; Get and Post then write the body.
// Each returns the request it sends, which callers may watch; nobody needs to.
//
// HTTP-client requests (KiteHttpGet, KiteHttpPost): built with a completion callback that gets
// the finished request and its response (none when the request ended without one), whatever
// the outcome. Parameters and headers are dictionaries from text to any value, in insertion order;
// a value's text is a string as it stands, any other value as JSON.
class HttpRequestManager : public MonoSingleton<HttpRequestManager> {
    WRT_COMPONENT(HttpRequestManager)
public:
    using WebRequest = engine::WebRequest;
    using RequestCallback = engine::Delegate<void(WebRequest&)>;
    using TextureCallback = engine::Delegate<void(std::shared_ptr<engine::Texture2D>)>;
    using AudioCallback = engine::Delegate<void(std::shared_ptr<engine::AudioClip>)>;
    using AssetBundleCallback = engine::Delegate<void(std::shared_ptr<engine::AssetBundle>)>;
    using Form = std::vector<WebRequest::Field>;
    using Dictionary = nlohmann::ordered_json;

    // What the HTTP client received.
    struct Response {
        long statusCode = 0;
        std::string text;
    };
    using CompletionCallback = engine::Delegate<void(WebRequest&, const Response*)>;

    std::shared_ptr<WebRequest> Get(const std::string& url, RequestCallback OnResponse = {});
    std::shared_ptr<WebRequest> Post(const std::string& url, const Form& param,
                                     RequestCallback OnResponse = {});
    std::shared_ptr<WebRequest> GetTexture(const std::string& url, TextureCallback OnResponse = {});
    std::shared_ptr<WebRequest> GetAudio(const std::string& url, AudioCallback OnResponse = {},
                                         engine::AudioType audioType = engine::AudioType::WAV);
    std::shared_ptr<WebRequest> GetAssetBundle(const std::string& url,
                                               AssetBundleCallback OnResponse = {});
    // The body goes straight into the file `fileName`.
    std::shared_ptr<WebRequest> GetFile(const std::string& url, const std::string& fileName,
                                        RequestCallback OnResponse = {});

    void KiteHttpGet(const std::string& url, const Dictionary& param = nullptr,
                     const Dictionary& header = nullptr, CompletionCallback callback = {},
                     int connectTimeOut = 5, int timeOut = 5);
    void KiteHttpPost(const std::string& url, const Dictionary& param = nullptr,
                      const Dictionary& header = nullptr, CompletionCallback callback = {},
                      int connectTimeOut = 5, int timeOut = 5);
    // The built request, not sent; `callback` is its completion callback as given.
    std::shared_ptr<WebRequest> CreateGetRequestUrl(const std::string& url,
                                                    const Dictionary& param = nullptr,
                                                    const Dictionary& header = nullptr,
                                                    CompletionCallback callback = {},
                                                    int connectTimeOut = 5, int timeOut = 5);
    std::shared_ptr<WebRequest> CreatePostRequestUrl(const std::string& url,
                                                     const Dictionary& param = nullptr,
                                                     const Dictionary& header = nullptr,
                                                     CompletionCallback callback = {},
                                                     int connectTimeOut = 5, int timeOut = 5);

    // The query text CreateGetRequestUrl appends to `url`: "?" (or "&" when `url` holds one)
    // and key=value pairs joined by "&", unescaped, every "&" at its end removed.
    static std::string QueryFor(const std::string& url, const Dictionary& param);

private:
    using Delivery = std::function<void(WebRequest&)>;

    engine::Coroutine GetRequest(std::string url, std::shared_ptr<WebRequest> request,
                                 RequestCallback OnResponse);
    engine::Coroutine PostRequest(std::string url, std::shared_ptr<WebRequest> request,
                                  RequestCallback OnResponse);
    engine::Coroutine GetTextureRequest(std::string url, std::shared_ptr<WebRequest> request,
                                        TextureCallback OnResponse);
    engine::Coroutine GetAudioRequest(std::string url, std::shared_ptr<WebRequest> request,
                                      AudioCallback OnResponse, engine::AudioType audioType);
    engine::Coroutine GetAssetBundleRequest(std::string url, std::shared_ptr<WebRequest> request,
                                            AssetBundleCallback OnResponse);
    engine::Coroutine GetFileRequest(std::string url, std::shared_ptr<WebRequest> request,
                                     RequestCallback OnResponse);
    // The steps the six routines share.
    static engine::Coroutine RunRequest(std::string startLine, std::shared_ptr<WebRequest> request,
                                        Delivery deliver);
    std::shared_ptr<WebRequest> Start(std::shared_ptr<WebRequest> request,
                                      engine::Coroutine routine);

    // The handler the client family installs in place of the caller's callback.
    static CompletionCallback LoggingCompletion(CompletionCallback callback);
    static std::shared_ptr<WebRequest> Configure(std::shared_ptr<WebRequest> request,
                                                 const Dictionary& header,
                                                 CompletionCallback callback, int connectTimeOut,
                                                 int timeOut);
};

}  // namespace Brix_Framework
