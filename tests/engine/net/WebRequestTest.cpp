// Web requests against a real server on loopback: what each outcome reports, when it completes,
// and where the body goes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebTransfers.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/UniqueTempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::WebRequest;
using Result = engine::WebRequest::Result;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testsupport::LoopbackServer;

class WebRequestTest : public ::testing::Test {
protected:
    WebRequestTest() : folder_(UniqueTempDir("web")) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        server_.Serve("/hello.txt", {200, "hello, ring"});
    }
    ~WebRequestTest() override { fs::remove_all(folder_); }

    // Frames as a headless run has them: the transfers finish before each frame starts.
    void Frame() {
        engine::WebTransfers::FinishInFlight();
        engine_.RunFrame();
    }
    std::shared_ptr<WebRequest> Finished(std::shared_ptr<WebRequest> request) {
        request->SendWebRequest();
        Frame();
        EXPECT_TRUE(request->IsDone());
        return request;
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    engine::Engine engine_{{.simulatedClock = true}};
    LoopbackServer server_;
    fs::path folder_;
};

TEST_F(WebRequestTest, CompletesAtTheNextFrameStartNeverInsideSend) {
    auto request = WebRequest::Get(server_.Url("/hello.txt"));
    std::vector<std::string> events;
    request->SetCompleted([&](WebRequest&) { events.push_back("handler"); });
    auto operation = request->SendWebRequest();
    operation->OnCompleted([&](engine::AsyncOperation&) { events.push_back("operation"); });
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(engine::WebTransfers::InFlight(), 1u);
    EXPECT_EQ(request->SendWebRequest(), operation);

    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"handler", "operation"}));
    EXPECT_EQ(request->GetResult(), Result::Success);
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Text(), "hello, ring");
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->DownloadProgress(), 1.0f);
    EXPECT_EQ(engine::WebTransfers::InFlight(), 0u);
}

// As in a window: nothing waits for the network, each frame start moves the transfer on.
TEST_F(WebRequestTest, WithoutCatchingUpATransferMovesOnFrameByFrame) {
    server_.Throttle(4, std::chrono::milliseconds(5));
    auto request = WebRequest::Get(server_.Url("/hello.txt"));
    request->SendWebRequest();
    int frames = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
        engine_.RunFrame();
        ++frames;
    }
    EXPECT_EQ(request->Text(), "hello, ring");
    EXPECT_GT(frames, 1);
}

TEST_F(WebRequestTest, EachFailureEndsWithItsResultAndAReason) {
    LoopbackServer slow;
    slow.Delay(std::chrono::milliseconds(3000));
    const int closedPort = [] {
        LoopbackServer gone;
        return gone.Port();
    }();
    struct Case {
        std::string name;
        std::shared_ptr<WebRequest> request;
        Result result;
        long status;
        std::string error;
    };
    auto timedOut = WebRequest::Get(slow.Url("/hello.txt"));
    timedOut->SetTimeout(1);
    std::vector<Case> cases = {
        {"404", WebRequest::Get(server_.Url("/missing")), Result::ProtocolError, 404,
         "HTTP/1.1 404 Not Found"},
        {"refused", WebRequest::Get("http://127.0.0.1:" + std::to_string(closedPort) + "/"),
         Result::ConnectionError, 0, "127.0.0.1"},
        {"timeout", timedOut, Result::ConnectionError, 0, "timed out"},
        {"not http", WebRequest::Get("file:///etc/passwd"), Result::ConnectionError, 0, "file"},
    };
    for (Case& c : cases) {
        c.request->SendWebRequest();
    }
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.request->GetResult(), c.result);
        EXPECT_EQ(c.request->ResponseCode(), c.status);
        EXPECT_THAT(c.request->Error(), HasSubstr(c.error));
    }
}

TEST_F(WebRequestTest, PostSendsEscapedFormFieldsAndTheHeaders) {
    auto request = WebRequest::Post(server_.Url("/echo"), {{"name", "ring toss"}, {"a&b", "="}});
    request->SetRequestHeader("X-Ring", "blue");
    Finished(request);
    EXPECT_EQ(request->GetResult(), Result::Success);
    EXPECT_EQ(request->Text(), "application/x-www-form-urlencoded\nname=ring%20toss&a%26b=%3D");
}

TEST_F(WebRequestTest, BodyToAFileAndNothingOfAnErrorReply) {
    const fs::path file = folder_ / "hello.txt";
    auto request = WebRequest::Get(server_.Url("/hello.txt"));
    request->DownloadToFile(file);
    Finished(request);
    EXPECT_TRUE(request->Succeeded());
    EXPECT_EQ(Read(file), "hello, ring");
    EXPECT_EQ(request->Text(), "");
    EXPECT_EQ(request->DownloadedBytes(), 11u);

    const fs::path missing = folder_ / "missing.txt";
    auto notFound = WebRequest::Get(server_.Url("/missing"));
    notFound->DownloadToFile(missing);
    Finished(notFound);
    EXPECT_EQ(notFound->GetResult(), Result::ProtocolError);
    EXPECT_EQ(Read(missing), "");
}

TEST_F(WebRequestTest, ABodyLongerThanAllowedIsCutOffAndFails) {
    const fs::path file = folder_ / "cut.txt";
    auto request = WebRequest::Get(server_.Url("/hello.txt"));
    request->DownloadToFile(file);
    request->SetMaxBodyBytes(5);
    Finished(request);
    EXPECT_EQ(request->GetResult(), Result::DataProcessingError);
    EXPECT_THAT(request->Error(), HasSubstr("longer than the 5 bytes"));
    EXPECT_EQ(Read(file), "hello");
}

TEST_F(WebRequestTest, AFileThatCannotBeWrittenFailsAtTheNextFrame) {
    auto request = WebRequest::Get(server_.Url("/hello.txt"));
    request->DownloadToFile(folder_ / "no-such-folder" / "x.txt");
    auto operation = request->SendWebRequest();
    EXPECT_FALSE(operation->IsDone());
    Frame();
    EXPECT_EQ(request->GetResult(), Result::DataProcessingError);
    EXPECT_THAT(request->Error(), StartsWith("cannot write "));
    EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(WebRequestTest, AFullDiskFailsTheRequestAndSaysSo) {
    auto request = WebRequest::Get(server_.Url("/hello.txt"));
    request->DownloadToFile("/dev/full");
    Finished(request);
    EXPECT_EQ(request->GetResult(), Result::DataProcessingError);
    EXPECT_EQ(request->Error(), "cannot write /dev/full: No space left on device");
}

TEST(WebRequestWithoutEngineTest, FailsAtOnce) {
    auto request = WebRequest::Get("http://127.0.0.1:1/");
    EXPECT_TRUE(request->SendWebRequest()->IsDone());
    EXPECT_EQ(request->GetResult(), Result::DataProcessingError);
}

TEST(WebRequestEngineGoneTest, TransfersOfAnEngineThatWentAreDroppedUncalled) {
    LoopbackServer server;
    server.Serve("/a", {200, "a"});
    bool called = false;
    auto request = WebRequest::Get(server.Url("/a"));
    {
        engine::Engine first({.simulatedClock = true});
        request->SetCompleted([&](WebRequest&) { called = true; });
        request->SendWebRequest();
    }
    engine::Engine second({.simulatedClock = true});
    engine::WebTransfers::FinishInFlight();
    second.RunFrame();
    EXPECT_FALSE(called);
    EXPECT_FALSE(request->IsDone());
}

}  // namespace
