// HttpRequestManager against a real server on loopback: the log lines of both families, when
// callbacks run, and how the GET query is built.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Engine.h"
#include "engine/net/WebTransfers.h"
#include "engine/platform/Application.h"
#include "framework/res/HttpRequestManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/UniqueTempDir.h"

namespace {

namespace fs = std::filesystem;
using Brix_Framework::HttpRequestManager;
using engine::WebRequest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::LogCapture;
using testsupport::LoopbackServer;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HttpRequestManagerTest : public ::testing::Test {
protected:
    HttpRequestManagerTest() : folder_(UniqueTempDir("http")) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        engine::Application::SetPersistentDataPath(folder_ / "persistent");
        server_.Serve("/list", {200, "ring list"});
        manager_ = HttpRequestManager::Instance();
        log_.Clear();
    }
    ~HttpRequestManagerTest() override {
        engine::Application::SetPersistentDataPath({});
        fs::remove_all(folder_);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::WebTransfers::FinishInFlight();
            engine_.RunFrame();
        }
    }
    // The manager's lines, as LogTool tags them.
    std::vector<std::string> Lines() const { return log_.LinesContaining("[Brix]  "); }

    engine::Engine engine_{{.simulatedClock = true}};
    LoopbackServer server_;
    fs::path folder_;
    LogCapture log_;
    HttpRequestManager* manager_ = nullptr;
};

TEST_F(HttpRequestManagerTest, GetCallsBackInALaterFrameThenWritesTheBody) {
    std::vector<std::string> calls;
    manager_->Get(server_.Url("/list"), [&](WebRequest& request) {
        calls.push_back(request.Text());
        log_.Clear();
    });
    EXPECT_THAT(Lines(), ElementsAre("[Brix]  Get: " + server_.Url("/list")));
    EXPECT_THAT(calls, IsEmpty());
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("ring list"));
    EXPECT_THAT(Lines(), ElementsAre("[Brix]  ring list"));
}

TEST_F(HttpRequestManagerTest, AFailedRequestWritesOneErrorLineAndNeverCallsBack) {
    bool called = false;
    const auto notFound = server_.Url("/missing");
    manager_->Get(notFound, [&](WebRequest&) { called = true; });
    manager_->Post(server_.Url("/missing"), {{"a", "1"}}, [&](WebRequest&) { called = true; });
    Frames(2);
    EXPECT_FALSE(called);
    EXPECT_THAT(Lines(),
                ElementsAre("[Brix]  Get: " + notFound, "[Brix]  Post: " + notFound,
                            "[Brix]  HTTP/1.1 404 Not Found", "[Brix]  HTTP/1.1 404 Not Found"));
}

TEST_F(HttpRequestManagerTest, EachEngineRequestDeliversItsKindOfResult) {
    const std::string wav =
        ReadFile(WRT_SOURCE_DIR "/content/Assets/AssetBundles/CommonAudio/btn.wav");
    const std::vector<std::uint8_t> png = engine::Texture2D(2, 3).EncodeToPNG();
    server_.Serve("/btn.wav", {200, wav});
    server_.Serve("/pixel.png", {200, std::string(png.begin(), png.end())});
    server_.Serve(
        "/config.assetbundle",
        {200, ReadFile(WRT_BINARY_DIR "/data/assetbundle/assets-assetbundles-config.assetbundle")});

    std::vector<std::string> results;
    manager_->GetAudio(server_.Url("/btn.wav"), [&](std::shared_ptr<engine::AudioClip> clip) {
        results.push_back("clip " + clip->Name());
    });
    manager_->GetTexture(server_.Url("/pixel.png"), [&](std::shared_ptr<engine::Texture2D> t) {
        results.push_back("texture " + std::to_string(t->Width()) + "x" +
                          std::to_string(t->Height()));
    });
    manager_->GetTexture(server_.Url("/list"), [&](std::shared_ptr<engine::Texture2D>) {
        results.push_back("no image delivered");
    });
    manager_->GetAssetBundle(server_.Url("/config.assetbundle"),
                             [&](std::shared_ptr<engine::AssetBundle> bundle) {
                                 results.push_back("archive " + bundle->Name());
                             });
    const fs::path file = folder_ / "list.txt";
    manager_->GetFile(server_.Url("/list"), file.string(),
                      [&](WebRequest&) { results.push_back("file " + ReadFile(file)); });
    Frames(2);
    EXPECT_THAT(results,
                ElementsAre("clip btn", "texture 2x3",
                            "archive assets-assetbundles-config.assetbundle", "file ring list"));
    EXPECT_THAT(Lines(), ::testing::Contains("[Brix]  Get File: " + server_.Url("/list")));
}

TEST(HttpQueryTest, BuildsTheQueryAsItStands) {
    struct Case {
        std::string url;
        HttpRequestManager::Dictionary param;
        std::string query;
    };
    const std::vector<Case> cases = {
        {"http://host/list", {{"page", 2}, {"size", 10}}, "?page=2&size=10"},
        {"http://host/list?v=1", {{"page", 2}, {"size", 10}}, "&page=2&size=10"},
        {"http://host/list?v=1", nullptr, ""},
        {"http://host/list", HttpRequestManager::Dictionary::object(), ""},
        {"http://host/list", {{"b", "x y"}, {"a", "1&&"}}, "?b=x y&a=1"},
        {"http://host/list", {{"ratio", 0.5}, {"on", true}}, "?ratio=0.5&on=true"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HttpRequestManager::QueryFor(c.url, c.param), c.query) << c.url;
    }
}

TEST_F(HttpRequestManagerTest, ClientGetRequestsTheBuiltUrlAndLogsTheResponseBeforeCallingBack) {
    std::vector<std::string> calls;
    manager_->KiteHttpGet(server_.Url("/list?v=1"), {{"page", 2}}, {{"X-Ring", "blue"}},
                          [&](WebRequest& request, const HttpRequestManager::Response* response) {
                              calls.push_back(request.Url() + " " +
                                              std::to_string(response->statusCode) + " " +
                                              response->text);
                              EXPECT_EQ(Lines().back(), "[Brix]  ring list");
                          });
    Frames(1);
    EXPECT_THAT(calls, ElementsAre(server_.Url("/list?v=1&page=2") + " 200 ring list"));
    EXPECT_EQ(Lines().front(), "[Brix]  KiteHTTPGet: " + server_.Url("/list?v=1&page=2"));
}

TEST_F(HttpRequestManagerTest, ClientRequestsWithoutCallbackOrWithoutResponse) {
    const std::string unchanged = server_.Url("/list?v=1");
    manager_->KiteHttpGet(unchanged);
    const int closedPort = [] {
        LoopbackServer gone;
        return gone.Port();
    }();
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort) + "/x";
    std::vector<bool> hadResponse;
    manager_->KiteHttpPost(refused, {{"a", 1}}, nullptr,
                           [&](WebRequest&, const HttpRequestManager::Response* response) {
                               hadResponse.push_back(response != nullptr);
                           });
    Frames(1);
    EXPECT_THAT(hadResponse, ElementsAre(false));
    // The URL lines only: no response line for the request without callback, nor for the one
    // without response.
    EXPECT_THAT(Lines(), ElementsAre("[Brix]  KiteHTTPGet: " + unchanged,
                                     "[Brix]  KiteHTTPPost: " + refused));
    EXPECT_THAT(server_.Requests(), ElementsAre("/list"));
}

TEST_F(HttpRequestManagerTest, ClientPostSendsTheFieldsAsAFormWithTheTimeoutsGiven) {
    auto request = manager_->CreatePostRequestUrl(
        server_.Url("/echo"), {{"level", 3}, {"name", "a b"}}, {{"X-Ring", 7}}, {}, 2, 4);
    EXPECT_EQ(request->ConnectTimeout(), 2);
    EXPECT_EQ(request->Timeout(), 4);
    ASSERT_EQ(request->Headers().size(), 1u);
    EXPECT_EQ(request->Headers()[0].value, "7");
    request->SendWebRequest();
    Frames(1);
    EXPECT_EQ(request->Text(), "application/x-www-form-urlencoded\nlevel=3&name=a%20b");
}

}  // namespace
